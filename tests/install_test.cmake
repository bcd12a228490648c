# Installs the build into a fresh prefix and checks that exactly the expected
# files land there, in the install directories the build was configured with
# (the tool, its manual page, the license and, where it is built, the bash
# builtin; or on Windows the tool, README.txt and LICENSE), and that the
# installed tool runs. Then, after a second install into a prefix that did
# not exist, BUILD_DIR/uninstall.cmake takes all of them away, with the
# folders the installs made, the new prefix among them, and leaves the one
# that was there before (PREFIX/share) and what it holds besides.
# Takes BUILD_DIR, PREFIX, CONFIG, TOOL_NAME, WINDOWS (true for a Windows
# build), BINDIR, MANDIR and DOCDIR (CMAKE_INSTALL_<dir>), BASH_BUILTIN (the
# builtin's path in the prefix, or empty where it is not built) and EMULATOR_FILE,
# which sets emulator to the list of words that runs the target's programs
# (empty for a native build).
#
# The user's own installation is left alone: an inherited DESTDIR is ignored,
# and build/install_manifest.txt, which every install rewrites, and
# build/installed.txt, the record that uninstall.cmake reads, are put back
# as they were, so that they still list what the user installed. Each is
# removed before it is written, so that one that `sudo cmake --install`
# left owned by root is replaced too (the build folder is the user's).
foreach(dir IN ITEMS BINDIR MANDIR DOCDIR)
    if(IS_ABSOLUTE "${${dir}}")
        message("CMAKE_INSTALL_${dir} is absolute (${${dir}}): skipping, since the files "
            "would not go into a temporary prefix")
        return()
    endif()
endforeach()

set(manifest "${BUILD_DIR}/install_manifest.txt")
set(record "${BUILD_DIR}/installed.txt")
foreach(kept IN ITEMS manifest record)
    if(EXISTS "${${kept}}")
        file(READ "${${kept}}" saved_${kept})
    endif()
endforeach()
# put_back: the user's manifest and record, as they were.
function(put_back)
    foreach(kept IN ITEMS manifest record)
        file(REMOVE "${${kept}}")
        if(DEFINED saved_${kept})
            file(WRITE "${${kept}}" "${saved_${kept}}")
        endif()
    endforeach()
endfunction()
file(REMOVE "${manifest}" "${record}")
unset(ENV{DESTDIR})
file(REMOVE_RECURSE "${PREFIX}")
file(MAKE_DIRECTORY "${PREFIX}/share/other")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --config "${CONFIG}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    put_back()
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(REMOVE_ITEM installed share/other)
list(SORT installed)
if(WINDOWS)
    set(expected LICENSE README.txt ${TOOL_NAME})
    set(tool "${PREFIX}/${TOOL_NAME}")
else()
    set(expected ${BINDIR}/${TOOL_NAME} ${DOCDIR}/LICENSE ${MANDIR}/man1/binary_digits.1
        ${BASH_BUILTIN})
    set(tool "${PREFIX}/${BINDIR}/${TOOL_NAME}")
endif()
list(SORT expected)
if(NOT installed STREQUAL expected)
    put_back()
    message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

include("${EMULATOR_FILE}")
execute_process(COMMAND ${emulator} "${tool}" -10
    OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT out STREQUAL "0110" OR NOT status EQUAL 0)
    put_back()
    message(FATAL_ERROR "installed tool wrote '${out}' with status ${status}")
endif()

# A second install, into a prefix that it makes, two folders deep.
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}/made/by_install"
        --config "${CONFIG}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    put_back()
    message(FATAL_ERROR "cmake --install into a new prefix failed: ${result}")
endif()

# Uninstalled: nothing is left of either install but the folder that was
# there before.
execute_process(COMMAND "${CMAKE_COMMAND}" -P "${BUILD_DIR}/uninstall.cmake"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
put_back()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT left)
if(NOT result EQUAL 0 OR NOT left STREQUAL "share;share/other")
    message(FATAL_ERROR "uninstall.cmake (${result}) left: ${left}\n${out}")
endif()
