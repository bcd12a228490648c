# Run by cpack on the tree that a package is made from, just before packing.
# For the Debian package and the RPM: compresses the manual page, and strips
# the compilers' version strings that the stripped tool and bash builtin
# still hold. For the Debian package: its Depends (dpkg-shlibdeps), its
# copyright file (which carries the license there) and its changelog. For
# the RPM: its changelog, from the same entry of CHANGELOG.md. For a
# release's ZIP: the notices. For every package: modes that do not follow
# the umask.
set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(source ${CPACK_BINARY_DIGITS_SOURCE_DIR})

function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The items of CHANGELOG.md's entry for this version (for a snapshot, the
# Unreleased one), each "- " line and its lines indented under it.
function(read_changelog_entry out)
    file(READ ${source}/CHANGELOG.md log)
    string(REPLACE "." "\\." entry_regex "${CPACK_BINARY_DIGITS_CHANGELOG_ENTRY}")
    if(NOT log MATCHES "\n## ${entry_regex}( [^\n]*)?\n(.*)")
        message(FATAL_ERROR "CHANGELOG.md has no entry '## ${CPACK_BINARY_DIGITS_CHANGELOG_ENTRY}'")
    endif()
    string(REGEX REPLACE "\n## .*" "" log "${CMAKE_MATCH_2}")
    string(STRIP "${log}" log)
    set(${out} "\n${log}" PARENT_SCOPE)
endfunction()

# That entry as a Debian changelog entry dated SOURCE_DATE_EPOCH.
function(write_debian_changelog path)
    read_changelog_entry(log)
    string(REPLACE "\n  " "\n    " log "${log}")
    string(REPLACE "\n- " "\n  * " log "${log}")
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    file(WRITE ${path} "\
${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium
${log}

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
endfunction()

# The same entry as the RPM's %changelog, dated SOURCE_DATE_EPOCH; rpmbuild
# expands macros there, so a % is doubled.
function(write_rpm_changelog path)
    read_changelog_entry(log)
    string(REPLACE "%" "%%" log "${log}")
    string(TIMESTAMP date "%a %b %d %Y" UTC)
    file(WRITE ${path} "\
* ${date} ${CPACK_BINARY_DIGITS_MAINTAINER} - ${CPACK_PACKAGE_VERSION}-${CPACK_RPM_PACKAGE_RELEASE}${log}
")
endfunction()

if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    file(GLOB pages ${stage}/usr/share/man/man*/*.[0-9])
    foreach(page IN LISTS pages)
        run(gzip -9n ${page})
    endforeach()
    run(${CPACK_BINARY_DIGITS_STRIP} --remove-section=.comment ${stage}/usr/bin/binary_digits)
    if(EXISTS ${stage}/usr/lib/bash/binary_digits)
        run(${CPACK_BINARY_DIGITS_STRIP} --remove-section=.comment ${stage}/usr/lib/bash/binary_digits)
    endif()
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
    # Depends, from dpkg-shlibdeps on the tool and the bash builtin. cpack's
    # own run of it (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would also give the
    # package scripts that call ldconfig, for the builtin: a shared object
    # under /usr/lib, though none that the dynamic loader looks up.
    file(GLOB programs ${stage}/usr/bin/binary_digits ${stage}/usr/lib/bash/binary_digits)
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
    file(REMOVE_RECURSE ${stage}/usr/${CPACK_BINARY_DIGITS_DOCDIR})
    set(doc ${stage}/usr/share/doc/${CPACK_PACKAGE_NAME})
    file(COPY ${source}/packaging/debian/copyright DESTINATION ${doc})
    write_debian_changelog(${doc}/changelog)
    run(gzip -9n ${doc}/changelog)
endif()

if(CPACK_GENERATOR STREQUAL "RPM")
    set(CPACK_RPM_CHANGELOG_FILE ${CPACK_TOPLEVEL_DIRECTORY}/changelog)
    write_rpm_changelog(${CPACK_RPM_CHANGELOG_FILE})
endif()

# For the Windows ZIP of a release (packaging/release.sh, which runs
# cpack -D CPACK_BINARY_DIGITS_NOTICES=DIR): the notices of the code linked
# into the .exe, and the section of README.txt that says what is inside,
# from the folder DIR that packaging/sbom.py wrote for the .exe.
if(CPACK_GENERATOR STREQUAL "ZIP" AND CPACK_BINARY_DIGITS_NOTICES)
    file(GLOB readme ${stage}/README.txt ${stage}/*/README.txt)
    get_filename_component(top ${readme} DIRECTORY)
    file(GLOB notices ${CPACK_BINARY_DIGITS_NOTICES}/notices/*)
    file(COPY ${notices} DESTINATION ${top})
    file(READ ${CPACK_BINARY_DIGITS_NOTICES}/inside.txt inside)
    file(APPEND ${readme} "\n${inside}")
endif()

# Folders 0755, files 0644, or 0755 where the owner may run them.
if(NOT CMAKE_HOST_WIN32)
    run(chmod -R u=rwX,go=rX ${stage})
endif()
