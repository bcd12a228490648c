# Installs the build into a fresh prefix and checks that exactly the expected
# files land there, in the install directories the build was configured with
# (the tool, its manual page, the license and, where it is built, the bash
# builtin; or on Windows the tool, README.txt and LICENSE), and that the
# installed tool runs. Then, after a second install into a prefix that did
# not exist, BUILD_DIR/uninstall.cmake takes all of them away, with the
# folders the installs made, the new prefix among them, and leaves the one
# that was there before (PREFIX/share) and what it holds besides.
# Takes SOURCE_DIR, BUILD_DIR, PREFIX, CONFIG, TOOL_NAME, WINDOWS (true for a Windows
# build), BINDIR, MANDIR and DOCDIR (CMAKE_INSTALL_<dir>), BASH_BUILTIN (the
# builtin's path in the prefix, or empty where it is not built) and EMULATOR_FILE,
# which sets emulator to the list of words that runs the target's programs
# (empty for a native build).
#
# Before those, installs that must install nothing: into a prefix with a
# newline, and with a record that is a link or a folder; and a line planted
# in the record makes the uninstall remove nothing of its. Last, with a
# second user (as root, through setpriv), in a small project of the same
# records (SOURCE_DIR/cmake/uninstall.cmake) in a folder that user can
# read: that user's uninstall after root's install fails and keeps the
# record, and an install of that user's is refused where root owns it.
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
file(REMOVE_RECURSE "${PREFIX}" "${PREFIX}-planted")
file(MAKE_DIRECTORY "${PREFIX}/share/other")

# refused(WHAT BUILD PREFIX EXPECTED COMMAND...): COMMAND, an install of
# BUILD into PREFIX, fails saying EXPECTED, and PREFIX is not made.
function(refused what build prefix expected)
    execute_process(COMMAND ${ARGN} "${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}"
        --config "${CONFIG}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " said "${out}")
    if(result EQUAL 0 OR NOT said MATCHES "${expected}" OR EXISTS "${prefix}")
        put_back()
        message(FATAL_ERROR "an install ${what} (${result}) was not refused before installing "
            "anything, saying '${expected}':\n${out}")
    endif()
endfunction()
refused("into a prefix with a newline" "${BUILD_DIR}" "${PREFIX}/new\nline" "control character")
file(WRITE "${PREFIX}-planted/kept" "not the build's\n")
file(CREATE_LINK "${PREFIX}-planted/kept" "${record}" SYMBOLIC RESULT linked)
if(linked STREQUAL "0")
    refused("with a record that is a link" "${BUILD_DIR}" "${PREFIX}/new" "is a link or a folder")
else()
    message("The case of a record that is a link does not run: no link could be made (${linked})")
endif()
file(READ "${PREFIX}-planted/kept" kept)
file(REMOVE "${record}")
file(MAKE_DIRECTORY "${record}")
refused("with a record that is a folder" "${BUILD_DIR}" "${PREFIX}/new" "is a link or a folder")
file(REMOVE_RECURSE "${record}")
if(NOT kept STREQUAL "not the build's\n")
    put_back()
    message(FATAL_ERROR "an install wrote through the record's link: '${kept}'")
endif()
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
# there before; lines planted in the record take away nothing of theirs.
file(MAKE_DIRECTORY "${PREFIX}-planted/empty")
file(APPEND "${record}" "file ${PREFIX}-planted/kept\nfolder ${PREFIX}-planted/empty\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -P "${BUILD_DIR}/uninstall.cmake"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
put_back()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT left)
if(NOT result EQUAL 0 OR NOT left STREQUAL "share;share/other")
    message(FATAL_ERROR "uninstall.cmake (${result}) left: ${left}\n${out}")
endif()
if(NOT EXISTS "${PREFIX}-planted/kept" OR NOT IS_DIRECTORY "${PREFIX}-planted/empty")
    message(FATAL_ERROR "uninstall.cmake removed what lines planted in its record named:\n${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}-planted")

# With a second user. The small project is configured alone (no compiler),
# in a folder of /tmp that the other user can read.
find_program(setpriv setpriv)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT uid STREQUAL "0" OR NOT setpriv OR WINDOWS)
    message("The cases with a second user do not run: they need root and setpriv (util-linux)")
    return()
endif()
string(RANDOM LENGTH 12 id)
set(small "/tmp/binary_digits_records_${id}")
file(MAKE_DIRECTORY "${small}/prefix")
file(WRITE "${small}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.21)
project(records NONE)
set(BINARY_DIGITS_INSTALL_FILES share/records/file)
include([==[${SOURCE_DIR}/cmake/uninstall.cmake]==])
install(FILES CMakeLists.txt DESTINATION share/records RENAME file)\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${small}" -B "${small}/build" RESULT_VARIABLE result
    OUTPUT_QUIET)
file(CHMOD_RECURSE "${small}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(other "${setpriv}" --reuid=65534 --regid=65534 --clear-groups)
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${small}/build" --prefix "${small}/prefix"
    RESULT_VARIABLE installed OUTPUT_QUIET)
file(READ "${small}/build/installed.txt" before)
execute_process(COMMAND ${other} "${CMAKE_COMMAND}" -P "${small}/build/uninstall.cmake"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ "${small}/build/installed.txt" after)
string(REGEX REPLACE "[ \n]+" " " said "${out}")
if(NOT installed EQUAL 0 OR result EQUAL 0 OR NOT said MATCHES "run the uninstall as the user who installed"
        OR NOT after STREQUAL before OR NOT EXISTS "${small}/prefix/share/records/file")
    file(REMOVE_RECURSE "${small}")
    message(FATAL_ERROR "another user's uninstall of root's install (${result}) did not fail, keeping "
        "the record:\n${out}\nbefore: ${before}\nafter: ${after}")
endif()
file(MAKE_DIRECTORY "${small}/theirs")
execute_process(COMMAND chown 65534:65534 "${small}/theirs")
refused("by another user, where root owns the records" "${small}/build" "${small}/theirs/prefix"
    "Give it back" ${other})
execute_process(COMMAND "${CMAKE_COMMAND}" -P "${small}/build/uninstall.cmake" RESULT_VARIABLE result
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR EXISTS "${small}/prefix/share")
    file(REMOVE_RECURSE "${small}")
    message(FATAL_ERROR "root's uninstall after another user's (${result}) left its files:\n${out}")
endif()
file(REMOVE_RECURSE "${small}")
