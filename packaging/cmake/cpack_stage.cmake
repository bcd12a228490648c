# Run by cpack on the tree a package is made from, just before packing. For
# the .deb and the .rpm: the manual page compressed, the compilers' version
# strings stripped, and the doc folder; for the .deb, its Depends
# (dpkg-shlibdeps), copyright file and changelog; for the .rpm, its licence
# folder and changelog, from the same entry of CHANGELOG.md. For every
# package, modes that ignore the umask.
set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(source ${CPACK_BINARY_DIGITS_SOURCE_DIR})

function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    file(GLOB pages ${stage}/usr/share/man/man*/*.[0-9])
    foreach(page IN LISTS pages)
        run(gzip -9n ${page})
    endforeach()
    file(GLOB programs ${stage}/usr/bin/binary_digits ${stage}/usr/lib/bash/binary_digits)
    run(${CPACK_BINARY_DIGITS_STRIP} --remove-section=.comment ${programs})
    # The items of CHANGELOG.md's entry for this version (for a snapshot, the
    # Unreleased one), each "- " line and its lines indented under it.
    file(READ ${source}/CHANGELOG.md log)
    string(REPLACE "." "\\." entry_regex "${CPACK_BINARY_DIGITS_CHANGELOG_ENTRY}")
    if(NOT log MATCHES "\n## ${entry_regex}( [^\n]*)?\n(.*)")
        message(FATAL_ERROR "CHANGELOG.md has no entry '## ${CPACK_BINARY_DIGITS_CHANGELOG_ENTRY}'")
    endif()
    string(REGEX REPLACE "\n## .*" "" log "${CMAKE_MATCH_2}")
    string(STRIP "${log}" log)
    # The doc folder is named after the package, as the licence's is.
    file(REMOVE_RECURSE ${stage}/usr/${CPACK_BINARY_DIGITS_DOCDIR})
    set(doc ${stage}/usr/share/doc/${CPACK_PACKAGE_NAME})
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
    # Depends, from dpkg-shlibdeps on the tool and the bash builtin. cpack's
    # own run of it (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would also give the
    # package scripts that call ldconfig, for the builtin: a shared object
    # under /usr/lib, though none that the dynamic loader looks up.
    set(shlibdeps_dir ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
    file(REMOVE_RECURSE ${shlibdeps_dir})
    file(WRITE ${shlibdeps_dir}/debian/control "")
    execute_process(COMMAND dpkg-shlibdeps -O ${programs} WORKING_DIRECTORY ${shlibdeps_dir}
        OUTPUT_VARIABLE substvars COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${shlibdeps_dir})
    if(NOT substvars MATCHES "(^|\n)shlibs:Depends=([^\n]+)")
        message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${substvars}")
    endif()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_2}")
    # The copyright file, which ends with LICENSE's terms as Expat's text.
    file(READ ${source}/packaging/debian/copyright copyright)
    file(READ ${source}/LICENSE terms)
    string(REGEX REPLACE "^.*\nCopyright [^\n]*\n\n(.*[^\n])\n*$" "\\1" terms "${terms}")
    string(REPLACE "\n\n" "\n.\n" terms "${terms}")
    string(REPLACE "\n" "\n " terms " ${terms}")
    # The bash builtin, as built, is under bash's licence.
    if(EXISTS ${stage}/usr/lib/bash/binary_digits)
        file(READ ${source}/packaging/debian/copyright-bash-builtin builtin)
        string(APPEND terms "\n${builtin}")
    endif()
    file(WRITE ${doc}/copyright "${copyright}${terms}\n")
    # The changelog in Debian's form: an entry for each section of
    # CHANGELOG.md from this version's down, each with the package's
    # revision, a release dated its day and a snapshot SOURCE_DATE_EPOCH.
    # With a revision the package is not native: the file is
    # changelog.Debian, and CHANGELOG.md goes beside it as changelog.
    file(READ ${source}/CHANGELOG.md sections)
    string(FIND "${sections}" "\n## ${CPACK_BINARY_DIGITS_CHANGELOG_ENTRY}" at)
    string(SUBSTRING "${sections}" ${at} -1 sections)
    set(debian_log "")
    while(NOT sections STREQUAL "")
        string(SUBSTRING "${sections}" 4 -1 sections)
        string(FIND "${sections}" "\n## " end)
        string(SUBSTRING "${sections}" 0 ${end} section)
        if(end EQUAL -1)
            set(sections "")
        else()
            string(SUBSTRING "${sections}" ${end} -1 sections)
        endif()
        string(FIND "${section}" "\n" heading_end)
        string(SUBSTRING "${section}" 0 ${heading_end} heading)
        string(SUBSTRING "${section}" ${heading_end} -1 items)
        string(STRIP "${items}" items)
        string(REPLACE "\n  " "\n    " items "\n${items}")
        string(REPLACE "\n- " "\n  * " items "${items}")
        if(heading MATCHES "^([0-9.]+) \\(([0-9-]+)\\)$")
            set(version ${CMAKE_MATCH_1})
            # In the C locale, so that the names of the day and the month
            # are the builder's in no language.
            execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                date -u -d ${CMAKE_MATCH_2} "+%a, %d %b %Y %H:%M:%S +0000"
                OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        else()
            set(version ${CPACK_PACKAGE_VERSION})
            string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
        endif()
        string(APPEND debian_log "${CPACK_PACKAGE_NAME} (${version}-${CPACK_DEBIAN_PACKAGE_RELEASE}) "
            "unstable; urgency=medium\n${items}\n\n -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n\n")
    endwhile()
    string(STRIP "${debian_log}" debian_log)
    file(WRITE ${doc}/changelog.Debian "${debian_log}\n")
    file(COPY_FILE ${source}/CHANGELOG.md ${doc}/changelog)
    run(gzip -9n ${doc}/changelog.Debian ${doc}/changelog)
endif()

if(CPACK_GENERATOR STREQUAL "RPM")
    # Laid out as Fedora's packages are: the licence in its own folder.
    file(COPY ${source}/LICENSE DESTINATION ${stage}/usr/share/licenses/${CPACK_PACKAGE_NAME})
    # The bash builtin, as built, is under bash's licence, GPL-3.0-or-later,
    # whose text Debian keeps in base-files.
    if(EXISTS ${stage}/usr/lib/bash/binary_digits)
        if(NOT EXISTS /usr/share/common-licenses/GPL-3)
            message(FATAL_ERROR "/usr/share/common-licenses/GPL-3, the GPL's text for the RPM's "
                "bash builtin, is missing (Debian: base-files)")
        endif()
        file(COPY_FILE /usr/share/common-licenses/GPL-3
            ${stage}/usr/share/licenses/${CPACK_PACKAGE_NAME}/GPL-3)
    endif()
    file(COPY ${source}/CHANGELOG.md DESTINATION ${doc})
    # The same entry as the RPM's %changelog, where rpmbuild expands macros.
    string(REPLACE "%" "%%" log "${log}")
    string(TIMESTAMP date "%a %b %d %Y" UTC)
    set(CPACK_RPM_CHANGELOG_FILE ${CPACK_TOPLEVEL_DIRECTORY}/changelog)
    file(WRITE ${CPACK_RPM_CHANGELOG_FILE} "* ${date} ${CPACK_DEBIAN_PACKAGE_MAINTAINER} - \
${CPACK_PACKAGE_VERSION}-${CPACK_RPM_PACKAGE_RELEASE}\n${log}\n")
endif()

# Folders 0755, files 0644, or 0755 where the owner may run them.
if(NOT CMAKE_HOST_WIN32)
    run(chmod -R u=rwX,go=rX ${stage})
endif()
