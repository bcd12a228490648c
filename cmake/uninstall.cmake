# What the installs of this build put in place, recorded for
# `cmake -P BUILD/uninstall.cmake` to take away, over every install since
# the last uninstall, whatever its prefix: BUILD/installed.txt holds each
# install's prefix ("prefix PATH") and the folders it made ("folder PATH",
# its destinations and those above them that did not exist before); which
# files an install puts there comes from the build's configuration alone.
# An install into a staging folder (DESTDIR, as packagers and cpack use)
# is not recorded.
# Reads BINARY_DIGITS_INSTALL_FILES, the files the install rules put in
# place, relative to the prefix (generator expressions allowed); include it
# before the first install rule. An install refuses, before installing
# anything, a prefix or DESTDIR with a control character, and records that
# it cannot write (a link, a folder, another user's file); the last rule
# checks that it installed those files alone. Under sudo, the records go
# to the user who ran it where the build folder is that user's.
set(binary_digits_installed ${PROJECT_BINARY_DIR}/installed.txt)
# install_records.cmake's functions go into the install rules and the
# uninstall script as text, so that neither reads the sources when it runs.
file(READ ${CMAKE_CURRENT_LIST_DIR}/install_records.cmake binary_digits_record_functions)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/install_records.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall_script.cmake.in
    ${PROJECT_BINARY_DIR}/uninstall.cmake.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/uninstall.cmake INPUT ${PROJECT_BINARY_DIR}/uninstall.cmake.in)

# First: the paths are checked, the folders the install will make are
# found, and the records must be writable files, or nothing is installed.
install(CODE "${binary_digits_record_functions}")
install(CODE "
    set(binary_digits_files [==[${BINARY_DIGITS_INSTALL_FILES}]==])
    set(binary_digits_build [==[${PROJECT_BINARY_DIR}]==])
    set(binary_digits_record [==[${binary_digits_installed}]==])
    set(binary_digits_manifest [==[${PROJECT_BINARY_DIR}/install_manifest.txt]==])")
install(CODE [[
    if(CMAKE_INSTALL_COMPONENT)
        string(REGEX REPLACE "[.]txt$" "_${CMAKE_INSTALL_COMPONENT}.txt" binary_digits_manifest
            "${binary_digits_manifest}")
    endif()
    string(ASCII 127 controls)
    foreach(code RANGE 1 31)
        string(ASCII ${code} control)
        string(APPEND controls "${control}")
    endforeach()
    set(binary_digits_paths "")
    foreach(file IN LISTS binary_digits_files)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
            OUTPUT_VARIABLE path)
        list(APPEND binary_digits_paths "${path}")
        if("$ENV{DESTDIR}${path}" MATCHES "[${controls}]")
            message(FATAL_ERROR "Nothing installed: the prefix, a destination or DESTDIR holds a "
                "control character, such as a newline: '$ENV{DESTDIR}${path}'")
        endif()
    endforeach()
    set(binary_digits_records "${binary_digits_manifest}")
    set(binary_digits_made "")
    if("$ENV{DESTDIR}" STREQUAL "")
        list(APPEND binary_digits_records "${binary_digits_record}")
        foreach(path IN LISTS binary_digits_paths)
            cmake_path(GET path PARENT_PATH folder)
            while(NOT EXISTS "${folder}" AND NOT IS_SYMLINK "${folder}")
                list(APPEND binary_digits_made "${folder}")
                cmake_path(GET folder PARENT_PATH folder)
            endwhile()
        endforeach()
        list(REMOVE_DUPLICATES binary_digits_made)
    endif()
    foreach(file IN LISTS binary_digits_records)
        if(IS_SYMLINK "${file}" OR IS_DIRECTORY "${file}")
            message(FATAL_ERROR "Nothing installed: ${file} is a link or a folder, which this build "
                "never writes there; remove it and try again")
        endif()
        execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${file}"
            RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
        if(failed)
            message(FATAL_ERROR "Nothing installed: ${file} cannot be written: another user, such "
                "as root, owns it. Give it back (sudo chown \"$(id -un)\" '${file}') and try again; "
                "removing it would forget what that user's installs put in place")
        endif()
    endforeach()
]])

# Last, after every other rule: the files installed must be those the
# configuration names, and the record takes this install's prefix and
# folders, written anew and renamed over the old one; under sudo, both
# records go to the user who ran it, where the build folder is that user's,
# so that the user's own installs, cpack and uninstalls can write them.
# (CMake writes its manifest after this rule, into the file as it finds it,
# keeping its owner.)
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL install CODE [[
    if("$ENV{DESTDIR}" STREQUAL "")
        foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
            cmake_path(NORMAL_PATH file)
            list(FIND binary_digits_paths "${file}" found)
            if(found EQUAL -1)
                message(FATAL_ERROR "${file} is not among the files of BINARY_DIGITS_INSTALL_FILES "
                    "(${binary_digits_files}): uninstalling would leave it")
            endif()
        endforeach()
        file(STRINGS "${binary_digits_record}" lines)
        set(prefix "${CMAKE_INSTALL_PREFIX}")
        cmake_path(NORMAL_PATH prefix)
        string(REGEX REPLACE "(.)/$" "\\1" prefix "${prefix}")
        list(APPEND lines "prefix ${prefix}")
        foreach(folder IN LISTS binary_digits_made)
            list(APPEND lines "folder ${folder}")
        endforeach()
        list(REMOVE_DUPLICATES lines)
        list(JOIN lines "\n" text)
        binary_digits_write_record("${binary_digits_record}" "${text}\n")
    endif()
    binary_digits_give_back("${binary_digits_build}" ${binary_digits_records})
]])
