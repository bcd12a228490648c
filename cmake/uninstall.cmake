# What each `cmake --install` of this build puts in place, recorded for
# `cmake -P BUILD/uninstall.cmake` to take away: the files, and the folders
# that the install made (those of its destinations, and above them, the
# prefix itself among them, that did not exist before it), over every
# install since the last uninstall, whatever its
# prefix (install_manifest.txt lists the last install's files only). An
# install into a staging folder (DESTDIR, as packagers and cpack use) is
# not recorded.
# Reads BINARY_DIGITS_INSTALL_FOLDERS, the install destinations relative to
# the prefix; include it before the first install rule. Writes, at install
# time, BUILD/installed.txt ("file PATH" and "folder PATH" lines); the last
# install rule checks that every file went into one of those destinations.
# An install under sudo gives BUILD/installed.txt and install_manifest.txt
# to the user who ran sudo; an install that cannot write them installs
# nothing.
set(binary_digits_installed ${PROJECT_BINARY_DIR}/installed.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall_script.cmake.in
    ${PROJECT_BINARY_DIR}/uninstall.cmake @ONLY)

# First: which destinations, and which folders above them, are missing;
# and the build folder's records of the install (CMake's manifest, and ours
# where it is not staged), which must be writable, or nothing is installed
# (an install made as root before the records were given back left them
# root's).
install(CODE "
    set(binary_digits_folders [==[${BINARY_DIGITS_INSTALL_FOLDERS}]==])
    set(binary_digits_record [==[${binary_digits_installed}]==])
    set(binary_digits_manifest [==[${PROJECT_BINARY_DIR}/install_manifest.txt]==])")
install(CODE [[
    if(CMAKE_INSTALL_COMPONENT)
        string(REGEX REPLACE "[.]txt$" "_${CMAKE_INSTALL_COMPONENT}.txt" binary_digits_manifest
            "${binary_digits_manifest}")
    endif()
    set(binary_digits_records "${binary_digits_manifest}")
    set(binary_digits_made "")
    if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
        list(APPEND binary_digits_records "${binary_digits_record}")
        foreach(folder IN LISTS binary_digits_folders)
            set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
            cmake_path(NORMAL_PATH path)
            string(REGEX REPLACE "/$" "" path "${path}")
            while(NOT EXISTS "${path}")
                list(APPEND binary_digits_made "${path}")
                cmake_path(GET path PARENT_PATH path)
            endwhile()
        endforeach()
        list(REMOVE_DUPLICATES binary_digits_made)
    endif()
    foreach(file IN LISTS binary_digits_records)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${file}"
            RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
        if(failed)
            message(FATAL_ERROR "Nothing installed: ${file} cannot be written (an install as "
                "another user, such as root, left it); remove it as that user and try again")
        endif()
    endforeach()
]])

# Last, after every other rule: the record; and, under sudo, both records
# go to the user who ran it, so that the user's own installs, cpack and
# uninstalls after it can write them. (CMake writes its manifest after this
# rule, into the file as it finds it, keeping its owner.)
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL install CODE [[
    if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
        set(lines "")
        if(EXISTS "${binary_digits_record}")
            file(STRINGS "${binary_digits_record}" lines)
        endif()
        set(destinations "")
        foreach(folder IN LISTS binary_digits_folders)
            set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
            cmake_path(NORMAL_PATH path)
            string(REGEX REPLACE "/$" "" path "${path}")
            list(APPEND destinations "${path}")
        endforeach()
        foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
            cmake_path(GET file PARENT_PATH parent)
            cmake_path(NORMAL_PATH parent)
            string(REGEX REPLACE "/$" "" parent "${parent}")
            list(FIND destinations "${parent}" found)
            if(found EQUAL -1)
                message(FATAL_ERROR "${file} is in no folder of BINARY_DIGITS_INSTALL_FOLDERS "
                    "(${binary_digits_folders}): uninstalling would leave its folder")
            endif()
            list(APPEND lines "file ${file}")
        endforeach()
        foreach(folder IN LISTS binary_digits_made)
            list(APPEND lines "folder ${folder}")
        endforeach()
        list(REMOVE_DUPLICATES lines)
        list(JOIN lines "\n" text)
        file(WRITE "${binary_digits_record}" "${text}\n")
    endif()
    if(CMAKE_HOST_UNIX AND DEFINED ENV{SUDO_UID} AND DEFINED ENV{SUDO_GID})
        execute_process(COMMAND chown "$ENV{SUDO_UID}:$ENV{SUDO_GID}" ${binary_digits_records}
            RESULT_VARIABLE failed ERROR_VARIABLE why)
        if(failed)
            message(WARNING "The records of this install stay its user's: ${why}")
        endif()
    endif()
]])
