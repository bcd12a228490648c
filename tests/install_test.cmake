# Installs the build into a fresh prefix and checks that exactly the expected
# files land there, in the install directories the build was configured with
# (the tool, its manual page, the license and, where it is built, the bash
# builtin; or on Windows the tool, README.txt and LICENSE), and that the
# installed tool runs. Then, after installs into a prefix that did not
# exist, one with blanks, brackets, wildcards and quotes, one with a UTF-8
# letter, and a relative one, BUILD_DIR/uninstall.cmake takes all of them
# away, with the folders the installs made, and leaves what was there
# before and the files of other software beside ours.
# Takes SOURCE_DIR, BUILD_DIR, PREFIX, CONFIG, TOOL_NAME, WINDOWS (true for a Windows
# build), BINDIR, MANDIR and DOCDIR (CMAKE_INSTALL_<dir>), BASH_BUILTIN (the
# builtin's path in the prefix, or empty where it is not built) and EMULATOR_FILE,
# which sets emulator to the list of words that runs the target's programs
# (empty for a native build).
#
# Before those, installs that must install nothing: into a prefix with a
# newline or a ';', a backslash or a leading '~' (but on Windows), and with a
# record that is a link or a folder; and lines planted in the record make
# the uninstall remove nothing of theirs. After them, what the uninstall
# must keep, and say so, failing: a file of ours that changed, files now
# reached through a link, files whose install stopped before they landed;
# and an install that fails half way, whose files the uninstall then takes
# away. tests/install_records_test.cmake tries the records alone.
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
# fail(TEXT...): puts the user's records back and stops, saying TEXT.
function(fail)
    put_back()
    set(text "")
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE ${last})
        string(APPEND text "${ARGV${i}}")
    endforeach()
    message(FATAL_ERROR "${text}")
endfunction()
file(REMOVE "${manifest}" "${record}")
unset(ENV{DESTDIR})
foreach(folder IN ITEMS "" -planted -odd -utf8 -cwd -changed -link -half)
    file(REMOVE_RECURSE "${PREFIX}${folder}")
endforeach()
file(MAKE_DIRECTORY "${PREFIX}/share/other")

# install_into(PREFIX [OPTION...]): sets result and out to what an install
# of the build into PREFIX, run with execute_process's OPTIONs, gave.
function(install_into prefix)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
        --config "${CONFIG}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out
        TIMEOUT 300 ${ARGN})
    set(result "${result}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
endfunction()
# uninstall(): sets result and out to what uninstall.cmake gave; said is out
# on one line.
function(uninstall)
    execute_process(COMMAND "${CMAKE_COMMAND}" -P "${BUILD_DIR}/uninstall.cmake"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 300)
    string(REGEX REPLACE "[ \n]+" " " said "${out}")
    set(result "${result}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(said "${said}" PARENT_SCOPE)
endfunction()
# left(FOLDER VARIABLE): what FOLDER holds, relative to it, sorted.
function(left folder variable)
    file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
    list(SORT found)
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# refused(WHAT BUILD PREFIX EXPECTED COMMAND...): COMMAND, an install of
# BUILD into PREFIX, fails saying EXPECTED, and PREFIX is not made.
function(refused what build prefix expected)
    execute_process(COMMAND ${ARGN} "${CMAKE_COMMAND}" --install "${build}" --prefix "${prefix}"
        --config "${CONFIG}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out
        TIMEOUT 300)
    string(REGEX REPLACE "[ \n]+" " " said "${out}")
    if(result EQUAL 0 OR NOT said MATCHES "${expected}" OR EXISTS "${prefix}")
        fail("an install ${what} (${result}) was not refused before installing anything, saying "
            "'${expected}':\n${out}")
    endif()
endfunction()
refused("into a prefix with a newline" "${BUILD_DIR}" "${PREFIX}/new\nline" "control character")
refused("into a prefix with a ';'" "${BUILD_DIR}" "${PREFIX}/new;line" "holds a ';'")
# On Windows, a backslash is a separator and a leading '~' a relative path.
if(NOT CMAKE_HOST_WIN32)
    refused("into a prefix with a backslash" "${BUILD_DIR}" "${PREFIX}/new\\line"
        "holds a backslash")
    refused("into a prefix that begins with '~'" "${BUILD_DIR}" "~/binary_digits_refused"
        "begins with '~'")
endif()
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
    fail("an install wrote through the record's link: '${kept}'")
endif()
install_into("${PREFIX}")
if(NOT result EQUAL 0)
    fail("cmake --install failed (${result}):\n${out}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(WINDOWS)
    set(expected LICENSE README.txt ${TOOL_NAME})
    set(tool "${PREFIX}/${TOOL_NAME}")
    set(license LICENSE)
else()
    set(expected ${BINDIR}/${TOOL_NAME} ${DOCDIR}/LICENSE ${MANDIR}/man1/binary_digits.1
        ${BASH_BUILTIN})
    set(tool "${PREFIX}/${BINDIR}/${TOOL_NAME}")
    set(license ${DOCDIR}/LICENSE)
endif()
list(SORT expected)
if(NOT installed STREQUAL expected)
    fail("installed: ${installed}\nexpected: ${expected}")
endif()

include("${EMULATOR_FILE}")
execute_process(COMMAND ${emulator} "${tool}" -10
    OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT out STREQUAL "0110" OR NOT status EQUAL 0)
    fail("installed tool wrote '${out}' with status ${status}")
endif()

# More installs: into a prefix that the install makes, two folders deep;
# into one whose name holds what a pattern or a CMake list would read,
# where another package then puts files into folders that our install
# made; into one with a UTF-8 letter, beside another install of ours in the
# prefix that its ASCII letters spell; and into a relative prefix, which is
# taken from where the command runs.
install_into("${PREFIX}/made/by_install")
if(NOT result EQUAL 0)
    fail("cmake --install into a new prefix failed (${result}):\n${out}")
endif()
if(CMAKE_HOST_WIN32)
    set(odd "${PREFIX}-odd/My [work] 'x' (1)/.local")
else()
    set(odd "${PREFIX}-odd/My [work] *?'\"x/.local")
endif()
set(andr "${PREFIX}-utf8/andr")
foreach(file IN LISTS expected)
    cmake_path(GET file PARENT_PATH folder)
    file(COPY "${PREFIX}/${file}" DESTINATION "${andr}/${folder}")
endforeach()
foreach(prefix IN ITEMS "${odd}" "${andr}é")
    install_into("${prefix}")
    if(NOT result EQUAL 0 OR NOT EXISTS "${prefix}/${license}")
        fail("cmake --install into '${prefix}' failed (${result}):\n${out}")
    endif()
endforeach()
foreach(file IN ITEMS lib/python3/other.py share/doc/otherpkg/README)
    file(WRITE "${odd}/${file}" "another package's\n")
endforeach()
file(MAKE_DIRECTORY "${PREFIX}-cwd")
install_into(rel WORKING_DIRECTORY "${PREFIX}-cwd")
if(NOT result EQUAL 0 OR NOT EXISTS "${PREFIX}-cwd/rel/${license}")
    fail("cmake --install into the relative prefix 'rel' (${result}) did not install into "
        "${PREFIX}-cwd/rel:\n${out}")
endif()

# Uninstalled: nothing is left of those installs but what was there before
# them and the other software's files; lines planted in the record take
# away nothing of theirs.
file(MAKE_DIRECTORY "${PREFIX}-planted/empty")
file(APPEND "${record}" "file ${PREFIX}-planted/kept\nfolder ${PREFIX}-planted/empty\n")
uninstall()
# The odd folder is listed under a plain name, since file(GLOB) reads a
# folder's name as a pattern.
left("${PREFIX}" in_prefix)
cmake_path(GET odd PARENT_PATH odd_parent)
file(RENAME "${odd_parent}" "${PREFIX}-odd/plain")
left("${PREFIX}-odd/plain/.local" in_odd)
file(GLOB in_cwd "${PREFIX}-cwd/*")
set(others_and_folders lib lib/python3 lib/python3/other.py share share/doc share/doc/otherpkg
    share/doc/otherpkg/README)
if(NOT result EQUAL 0 OR NOT in_prefix STREQUAL "share;share/other" OR in_cwd
        OR NOT in_odd STREQUAL others_and_folders OR EXISTS "${andr}é")
    fail("uninstall.cmake (${result}) left, in ${PREFIX}: ${in_prefix}; in ${odd}: ${in_odd}; "
        "in ${PREFIX}-cwd: ${in_cwd}; or ${andr}é\n${out}")
endif()
foreach(file IN LISTS expected)
    if(NOT EXISTS "${andr}/${file}")
        fail("uninstall.cmake removed ${andr}/${file}, another install's:\n${out}")
    endif()
endforeach()
if(NOT EXISTS "${PREFIX}-planted/kept" OR NOT IS_DIRECTORY "${PREFIX}-planted/empty")
    fail("uninstall.cmake removed what lines planted in its record named:\n${out}")
endif()

# A file of ours that changed since it was installed stays, named, and so
# does its folder; the uninstall fails, keeping them in the record, until
# it is removed by hand.
install_into("${PREFIX}-changed")
file(APPEND "${PREFIX}-changed/${license}" "changed\n")
uninstall()
file(GLOB_RECURSE in_changed RELATIVE "${PREFIX}-changed" "${PREFIX}-changed/*")
if(result EQUAL 0 OR NOT said MATCHES "${license}: it has changed since it was installed"
        OR NOT in_changed STREQUAL license OR NOT EXISTS "${record}")
    fail("uninstall.cmake (${result}) did not keep a changed file, failing: left "
        "${in_changed}\n${out}")
endif()
file(REMOVE "${PREFIX}-changed/${license}")
uninstall()
if(NOT result EQUAL 0 OR EXISTS "${PREFIX}-changed" OR EXISTS "${record}")
    fail("uninstall.cmake (${result}) did not finish once the changed file was gone:\n${out}")
endif()

# A prefix that became a link to another version's folder, whose files are
# the same as ours: they stay, and the uninstall fails until the link goes.
install_into("${PREFIX}-link/current")
file(RENAME "${PREFIX}-link/current" "${PREFIX}-link/v1")
file(COPY "${PREFIX}-link/v1/" DESTINATION "${PREFIX}-link/v2")
file(CREATE_LINK "${PREFIX}-link/v2" "${PREFIX}-link/current" SYMBOLIC RESULT linked)
if(linked STREQUAL "0")
    uninstall()
    file(GLOB_RECURSE in_v2 RELATIVE "${PREFIX}-link/v2" "${PREFIX}-link/v2/*")
    list(SORT in_v2)
    if(result EQUAL 0 OR NOT said MATCHES "reached through a link" OR NOT in_v2 STREQUAL expected)
        fail("uninstall.cmake (${result}) did not keep files reached through a new link, "
            "failing: left ${in_v2}\n${out}")
    endif()
    file(REMOVE "${PREFIX}-link/current")
    file(RENAME "${PREFIX}-link/v1" "${PREFIX}-link/current")
    uninstall()
    file(GLOB in_link RELATIVE "${PREFIX}-link" "${PREFIX}-link/*")
    if(NOT result EQUAL 0 OR NOT in_link STREQUAL "v2")
        fail("uninstall.cmake (${result}) left, once the link was gone: ${in_link}\n${out}")
    endif()
else()
    message("The case of a prefix that became a link does not run: no link could be made "
        "(${linked})")
    file(RENAME "${PREFIX}-link/v1" "${PREFIX}-link/current")
    uninstall()
endif()

# Planted lines in the record's own form, which no install wrote: one with
# a hash that the file does not have, one of a file whose install stopped
# before its hash was taken. They remove nothing, and the uninstall fails,
# naming them.
file(WRITE "${PREFIX}-planted/other" "not the build's\n")
set(zeros 0000000000000000000000000000000000000000000000000000000000000000)
file(WRITE "${record}" "file\t${PREFIX}-planted/kept\t${PREFIX}-planted/kept\t${zeros}\n"
    "file\t${PREFIX}-planted/other\t${PREFIX}-planted/other\t-\n")
uninstall()
if(result EQUAL 0 OR NOT said MATCHES "kept: it has changed"
        OR NOT said MATCHES "other: it was being installed" OR NOT EXISTS "${PREFIX}-planted/kept" OR NOT EXISTS "${PREFIX}-planted/other")
    fail("uninstall.cmake (${result}) took away, or did not name, files that planted lines "
        "name:\n${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}-planted")
uninstall()
if(NOT result EQUAL 0 OR EXISTS "${record}")
    fail("uninstall.cmake (${result}) kept the record once the planted files were gone:\n${out}")
endif()

# An install that fails half way, where another package's file stands in
# the way of the license's folder: the uninstall takes away what landed,
# and the folders it made. The Windows layout has one folder.
if(WINDOWS)
    message("The case of an install that fails half way does not run: the Windows layout puts "
        "every file in one folder")
else()
    cmake_path(GET license PARENT_PATH in_the_way)
    file(WRITE "${PREFIX}-half/${in_the_way}" "another package's\n")
    install_into("${PREFIX}-half")
    if(result EQUAL 0 OR NOT EXISTS "${PREFIX}-half/${BINDIR}/${TOOL_NAME}")
        fail("an install past a file in the way of its folder (${result}) did not fail half way:\n"
            "${out}")
    endif()
    uninstall()
    file(GLOB_RECURSE in_half RELATIVE "${PREFIX}-half" "${PREFIX}-half/*")
    if(NOT result EQUAL 0 OR NOT in_half STREQUAL in_the_way)
        fail("uninstall.cmake (${result}) left of an install that failed half way: ${in_half}\n"
            "${out}")
    endif()
endif()
put_back()
foreach(folder IN ITEMS -odd -utf8 -cwd -link -half)
    file(REMOVE_RECURSE "${PREFIX}${folder}")
endforeach()
