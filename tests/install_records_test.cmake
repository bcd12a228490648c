# The install records alone, in small projects of the same records
# (SOURCE_DIR/cmake/uninstall.cmake) that install one file and need no
# compiler, each in a folder of its own under WORK:
# - a reconfigure between install and uninstall that moves the file's
#   folder to where another package has a file of that name: the uninstall
#   takes away what was installed, not what the configuration now names;
# - installs two at a time, twenty times over: the record keeps them all;
# - cpack's TGZ and ZIP, which are not recorded;
# - as root, where a small tmpfs can be mounted, a build folder on a full
#   disk: an install fails before installing anything, and an uninstall
#   that must rewrite the record fails, each leaving the record as it was
#   (file(WRITE) reports a short write of a large text itself, and no
#   failure of a small one);
# - as root, with a second user (through setpriv), in a folder of /tmp that
#   user can read: that user's uninstall after root's install fails and
#   keeps the record, and that user's install is refused, where root owns
#   the records and where the build folder is not theirs to write.
# Takes SOURCE_DIR and WORK.
file(REMOVE_RECURSE "${WORK}")

# small_project(FOLDER [CMAKE OPTION...]): configures the small project in
# FOLDER/source, building in FOLDER/build; DOC is the file's folder.
function(small_project folder)
    file(WRITE "${folder}/source/CMakeLists.txt" "cmake_minimum_required(VERSION 3.21)
project(records NONE)
set(DOC share/records CACHE STRING \"The file's folder, in the prefix\")
include([==[${SOURCE_DIR}/cmake/uninstall.cmake]==])
binary_digits_install(FILES CMakeLists.txt DESTINATION \${DOC} RENAME file)
include(CPack)\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${folder}/source" -B "${folder}/build" ${ARGN}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the small project in ${folder} did not configure (${result}):\n${out}")
    endif()
endfunction()
# run(COMMAND...): sets result, out and said (out on one line) to what
# COMMAND gave.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
        ERROR_VARIABLE out TIMEOUT 300)
    string(REGEX REPLACE "[ \n]+" " " said "${out}")
    set(result "${result}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(said "${said}" PARENT_SCOPE)
endfunction()

# A reconfigure between install and uninstall.
set(here "${WORK}/reconfigured")
small_project("${here}")
file(WRITE "${here}/prefix/share/doc/otherpkg/file" "another package's\n")
run("${CMAKE_COMMAND}" --install "${here}/build" --prefix "${here}/prefix")
small_project("${here}" -DDOC=share/doc/otherpkg)
run("${CMAKE_COMMAND}" -P "${here}/build/uninstall.cmake")
file(GLOB_RECURSE left RELATIVE "${here}/prefix" "${here}/prefix/*")
if(NOT result EQUAL 0 OR NOT left STREQUAL "share/doc/otherpkg/file")
    message(FATAL_ERROR "an uninstall after a reconfigure (${result}) left: ${left}\n${out}")
endif()

# Installs two at a time, each into a prefix of its own: execute_process
# runs its commands at once, in a pipeline, and each install writes nothing
# to it, so that neither ends for want of a reader.
set(here "${WORK}/at_once")
small_project("${here}")
file(WRITE "${here}/install.cmake" "execute_process(COMMAND \"\${CMAKE_COMMAND}\" --install
    [==[${here}/build]==] --prefix \"\${PREFIX}\" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)\n")
foreach(round RANGE 1 20)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" "-DPREFIX=${here}/${round}a" -P "${here}/install.cmake"
        COMMAND "${CMAKE_COMMAND}" "-DPREFIX=${here}/${round}b" -P "${here}/install.cmake"
        RESULTS_VARIABLE results OUTPUT_QUIET ERROR_VARIABLE out TIMEOUT 300)
    if(NOT results STREQUAL "0;0")
        message(FATAL_ERROR "two installs at once failed (${results}):\n${out}")
    endif()
endforeach()
run("${CMAKE_COMMAND}" -P "${here}/build/uninstall.cmake")
file(GLOB left RELATIVE "${here}" "${here}/*")
if(NOT result EQUAL 0 OR NOT left STREQUAL "build;install.cmake;source")
    message(FATAL_ERROR "the uninstall of installs made two at a time (${result}) left: ${left}\n"
        "${out}")
endif()

# cpack's installs.
set(here "${WORK}/packed")
small_project("${here}")
foreach(generator IN ITEMS TGZ ZIP)
    run("${CMAKE_CPACK_COMMAND}" -G ${generator} --config "${here}/build/CPackConfig.cmake" -B
        "${here}/packages")
    if(NOT result EQUAL 0 OR EXISTS "${here}/build/installed.txt")
        message(FATAL_ERROR "cpack -G ${generator} (${result}) failed, or was recorded as an "
            "install:\n${out}")
    endif()
endforeach()

# The cases as root.
find_program(setpriv setpriv)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT uid STREQUAL "0" OR CMAKE_HOST_WIN32)
    message("The cases of a full disk and of a second user do not run: they need root")
    return()
endif()

# A full disk: a tmpfs with room for the build folder and the record, then
# filled up.
set(here "${WORK}/full")
file(MAKE_DIRECTORY "${here}/disk")
execute_process(COMMAND mount -t tmpfs -o size=4m tmpfs "${here}/disk" RESULT_VARIABLE failed
    ERROR_VARIABLE why)
if(failed)
    message("The case of a full disk does not run: no tmpfs could be mounted (${why})")
else()
    # full(TEXT...): unmounts the tmpfs and stops, saying TEXT.
    function(full)
        execute_process(COMMAND umount "${here}/disk")
        string(CONCAT text ${ARGN})
        message(FATAL_ERROR "${text}")
    endfunction()
    set(build "${here}/disk/build")
    small_project("${here}/disk")
    foreach(prefix IN ITEMS changed removed)
        run("${CMAKE_COMMAND}" --install "${build}" --prefix "${here}/${prefix}")
    endforeach()
    file(APPEND "${here}/changed/share/records/file" "changed\n")
    file(READ "${build}/installed.txt" before)
    set(unwritten "could not be written|No space left on device")
    execute_process(COMMAND dd if=/dev/zero "of=${here}/disk/filling" bs=64k
        OUTPUT_QUIET ERROR_QUIET)
    run("${CMAKE_COMMAND}" --install "${build}" --prefix "${here}/new")
    file(READ "${build}/installed.txt" after)
    if(result EQUAL 0 OR NOT said MATCHES "${unwritten}"
            OR NOT after STREQUAL before
            OR EXISTS "${here}/new")
        full("an install with its record on a full disk (${result}) did not fail before "
            "installing anything, keeping the record:\n${out}\nbefore: ${before}\nafter: ${after}")
    endif()
    run("${CMAKE_COMMAND}" -P "${build}/uninstall.cmake")
    file(READ "${build}/installed.txt" after)
    if(result EQUAL 0 OR NOT said MATCHES "${unwritten}"
            OR NOT after STREQUAL before)
        full("an uninstall with its record on a full disk (${result}) did not fail, keeping the "
            "record:\n${out}\nbefore: ${before}\nafter: ${after}")
    endif()
    file(REMOVE "${here}/disk/filling" "${here}/changed/share/records/file")
    run("${CMAKE_COMMAND}" -P "${build}/uninstall.cmake")
    if(NOT result EQUAL 0 OR EXISTS "${build}/installed.txt" OR EXISTS "${here}/changed/share")
        full("the uninstall once the disk had room (${result}) did not finish:\n${out}")
    endif()
    execute_process(COMMAND umount "${here}/disk")
endif()

# With a second user. The small projects are in a folder of /tmp that the
# other user can read, and root owns them.
if(NOT setpriv)
    message("The cases with a second user do not run: they need setpriv (util-linux)")
    return()
endif()
string(RANDOM LENGTH 12 id)
set(small "/tmp/binary_digits_records_${id}")
small_project("${small}")
small_project("${small}/unwritten")
file(MAKE_DIRECTORY "${small}/prefix" "${small}/theirs")
execute_process(COMMAND chown 65534:65534 "${small}/theirs")
file(CHMOD_RECURSE "${small}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(other "${setpriv}" --reuid=65534 --regid=65534 --clear-groups)
# second(TEXT...): removes the small projects and stops, saying TEXT.
function(second)
    file(REMOVE_RECURSE "${small}")
    string(CONCAT text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()
run("${CMAKE_COMMAND}" --install "${small}/build" --prefix "${small}/prefix")
set(installed "${result}")
file(READ "${small}/build/installed.txt" before)
run(${other} "${CMAKE_COMMAND}" -P "${small}/build/uninstall.cmake")
file(READ "${small}/build/installed.txt" after)
if(NOT installed EQUAL 0 OR result EQUAL 0 OR NOT said MATCHES "run the uninstall as the user who installed"
        OR NOT after STREQUAL before OR NOT EXISTS "${small}/prefix/share/records/file")
    second("another user's uninstall of root's install (${result}) did not fail, keeping the "
        "record:\n${out}\nbefore: ${before}\nafter: ${after}")
endif()
run(${other} "${CMAKE_COMMAND}" --install "${small}/build" --prefix "${small}/theirs/prefix")
if(result EQUAL 0 OR NOT said MATCHES "Give it back" OR EXISTS "${small}/theirs/prefix")
    second("another user's install, where root owns the records, (${result}) was not refused "
        "before installing anything, saying 'Give it back':\n${out}")
endif()
run(${other} "${CMAKE_COMMAND}" --install "${small}/unwritten/build"
    --prefix "${small}/theirs/prefix")
if(result EQUAL 0 OR NOT said MATCHES "build folder [^ ]+ cannot be written"
        OR said MATCHES "Give it back" OR EXISTS "${small}/theirs/prefix")
    second("another user's install, where the build folder is root's, (${result}) was not refused "
        "before installing anything, saying that the build folder cannot be written:\n${out}")
endif()
run("${CMAKE_COMMAND}" -P "${small}/build/uninstall.cmake")
if(NOT result EQUAL 0 OR EXISTS "${small}/prefix/share")
    second("root's uninstall after another user's (${result}) left its files:\n${out}")
endif()
file(REMOVE_RECURSE "${small}")
