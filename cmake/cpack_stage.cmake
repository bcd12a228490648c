# Run by cpack on the tree that a package is made from, just before packing.
# Gives every package modes that do not follow the builder's umask; puts the
# Debian package's copyright and changelog, and the RPM's license, in place;
# compresses the manual page as Debian wants; records the source archive's
# date for builds of it, where there is no git.
set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(source ${CPACK_BINARY_DIGITS_SOURCE_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}")
    endif()
endfunction()

# The Debian machine-readable copyright file, for the MIT (Expat) license in
# LICENSE.
function(write_copyright path)
    file(READ ${source}/LICENSE license)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
    set(holder "${CMAKE_MATCH_1}")
    string(FIND "${license}" "Permission is hereby granted" start)
    string(SUBSTRING "${license}" ${start} -1 text)
    string(STRIP "${text}" text)
    string(REPLACE "\n\n" "\n.\n" text "${text}")
    string(REPLACE "\n" "\n " text "${text}")
    file(WRITE ${path} "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: binary_digits
Comment: The MIT License, which Debian calls Expat.

Files: *
Copyright: ${holder}
License: Expat

License: Expat
 ${text}
")
endfunction()

# The newest entry of CHANGELOG.md as a Debian changelog entry, dated
# SOURCE_DATE_EPOCH.
function(write_debian_changelog path)
    file(READ ${source}/CHANGELOG.md log)
    string(FIND "${log}" "\n## " start)
    string(SUBSTRING "${log}" ${start} -1 log)
    string(REGEX MATCH "^\n## ([^\n]*)\n" heading "${log}")
    if(NOT CMAKE_MATCH_1 MATCHES "^${CPACK_PACKAGE_VERSION}( |$)")
        message(FATAL_ERROR "the newest entry of CHANGELOG.md is '${CMAKE_MATCH_1}', "
            "not version ${CPACK_PACKAGE_VERSION}")
    endif()
    string(LENGTH "${heading}" skip)
    string(SUBSTRING "${log}" ${skip} -1 log)
    string(FIND "${log}" "\n## " end)
    string(SUBSTRING "${log}" 0 ${end} log)
    string(STRIP "${log}" log)
    string(REPLACE "\n  " "\n    " log "\n${log}")
    string(REPLACE "\n- " "\n  * " log "${log}")
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    file(WRITE ${path} "\
${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium
${log}

 -- ${CPACK_BINARY_DIGITS_MAINTAINER}  ${date}
")
endfunction()

if(CPACK_INSTALLED_DIRECTORIES) # the source archive
    file(WRITE ${stage}/SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}\n")
elseif(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    file(GLOB pages ${stage}/usr/share/man/man*/*.[0-9])
    foreach(page IN LISTS pages)
        run(gzip -9n ${page})
    endforeach()
    # The stripped tool still holds the compilers' version strings.
    run(${CPACK_BINARY_DIGITS_STRIP} --remove-section=.comment ${stage}/usr/bin/binary_digits)

    if(CPACK_GENERATOR STREQUAL "DEB")
        set(doc ${stage}/usr/share/doc/${CPACK_PACKAGE_NAME})
        file(MAKE_DIRECTORY ${doc})
        write_copyright(${doc}/copyright)
        write_debian_changelog(${doc}/changelog)
        run(gzip -9n ${doc}/changelog)
    elseif(CPACK_GENERATOR STREQUAL "RPM")
        file(COPY ${source}/LICENSE DESTINATION ${stage}/usr/share/licenses/${CPACK_PACKAGE_NAME})
    endif()
endif()

# Folders 0755, files 0644, or 0755 where the owner may run them.
if(NOT CMAKE_HOST_WIN32)
    run(chmod -R u=rwX,go=rX ${stage})
endif()
