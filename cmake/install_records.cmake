# The build folder's records of its installs, for the install rules and the
# uninstall script alike; uninstall.cmake pastes this file into both, so
# that neither reads the sources when it runs.
#
# BUILD/installed.txt holds what the installs of the build put in place
# since the last uninstall, an entry a line, its fields separated by tabs:
#   folder  PATH  REAL        a folder that an install made
#   file    PATH  REAL  HASH  a file that an install put in place
# PATH is absolute, as the install wrote it; REAL is PATH with every link
# resolved, as it was installed; HASH is the file's SHA-256, or "-" until
# the file has landed. An install writes its entries before its first file
# lands and completes them as its files land. No path holds a tab or a
# newline (an install refuses control characters), and the record is read
# as text, a line at a time, never as a CMake list or a pattern, since a
# path may hold "[", ";" or "*". BUILD/installed.txt.lock keeps two
# installs or uninstalls of a build from running at once.
#
# Every function keeps CMake 3.21's policies, whatever runs it: an install
# script sets none.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21)

# A loop over the entries from 1 to N starts with if(i GREATER N) break(),
# since foreach(i RANGE 1 0) counts down, through 1 and 0.

# binary_digits_next(TEXT SEPARATOR PART): moves what the variable named
# TEXT holds up to the first SEPARATOR (or all of it) into the variable
# named PART; the separator goes.
function(binary_digits_next text_variable separator part_variable)
    set(text "${${text_variable}}")
    string(FIND "${text}" "${separator}" end)
    if(end EQUAL -1)
        set(part "${text}")
        set(text "")
    else()
        string(SUBSTRING "${text}" 0 ${end} part)
        string(LENGTH "${separator}" length)
        math(EXPR end "${end} + ${length}")
        string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    set(${part_variable} "${part}" PARENT_SCOPE)
    set(${text_variable} "${text}" PARENT_SCOPE)
endfunction()

# binary_digits_among(VALUE NAME COUNT VARIABLE): sets VARIABLE to whether
# VALUE is that of one of the variables NAME1 to NAME<COUNT>.
function(binary_digits_among value name count variable)
    set(${variable} OFF PARENT_SCOPE)
    foreach(i RANGE 1 ${count})
        if(i GREATER count)
            break()
        elseif(value STREQUAL ${name}${i})
            set(${variable} ON PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# binary_digits_fields(LINE NAME...): sets the variables NAME... in turn to
# the fields of LINE, separated by tabs ("" where LINE has fewer).
function(binary_digits_fields line)
    foreach(name IN LISTS ARGN)
        binary_digits_next(line "\t" field)
        set(${name} "${field}" PARENT_SCOPE)
    endforeach()
endfunction()

# binary_digits_real_path(PATH VARIABLE): PATH with every link resolved, as
# it is once an install has made the folders missing on its way: the real
# path of the deepest part of PATH that exists, and the rest as it stands.
function(binary_digits_real_path path variable)
    set(rest "")
    while(NOT EXISTS "${path}")
        cmake_path(GET path PARENT_PATH parent)
        if(parent STREQUAL path)
            break()
        endif()
        cmake_path(GET path FILENAME name)
        set(rest "/${name}${rest}")
        set(path "${parent}")
    endwhile()
    file(REAL_PATH "${path}" real)
    string(REGEX REPLACE "/$" "" real "${real}")
    set(${variable} "${real}${rest}" PARENT_SCOPE)
endfunction()

# binary_digits_sha256(PATH VARIABLE): the SHA-256 of the file PATH, or ""
# where it cannot be read (file(SHA256) would stop the script).
function(binary_digits_sha256 path variable)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sha256sum "${path}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_QUIET)
    set(${variable} "" PARENT_SCOPE)
    if(NOT failed AND out MATCHES "^([0-9a-f]+) ")
        set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
endfunction()

# binary_digits_shell_quoted(TEXT VARIABLE): TEXT quoted for a POSIX shell,
# for the commands that messages give.
function(binary_digits_shell_quoted text variable)
    string(REPLACE "'" "'\\''" text "${text}")
    set(${variable} "'${text}'" PARENT_SCOPE)
endfunction()

# binary_digits_give_back(BUILD FILE): under sudo, gives FILE, a record, to
# the user who ran sudo, without following a link, where the build folder
# BUILD is that user's, so that the user's own installs, cpack and
# uninstalls can write it.
function(binary_digits_give_back build file)
    if(NOT CMAKE_HOST_UNIX OR NOT DEFINED ENV{SUDO_UID} OR NOT DEFINED ENV{SUDO_GID})
        return()
    endif()
    execute_process(COMMAND find "${build}" -maxdepth 0 -user "$ENV{SUDO_UID}"
        OUTPUT_VARIABLE users_build ERROR_QUIET)
    if(NOT users_build STREQUAL "")
        execute_process(COMMAND chown -h "$ENV{SUDO_UID}:$ENV{SUDO_GID}" "${file}"
            RESULT_VARIABLE failed ERROR_VARIABLE why)
        if(failed)
            message(WARNING "${file} stays root's: ${why}")
        endif()
    endif()
endfunction()

# binary_digits_check_record_file(FILE ACTION): before an install or an
# uninstall (ACTION) changes anything: stops where FILE, a record, is a
# link or a folder, or exists and cannot be written by this user.
function(binary_digits_check_record_file file action)
    if(action STREQUAL "install")
        set(nothing "Nothing installed")
        binary_digits_shell_quoted("${file}" quoted)
        set(advice "Give it back (sudo chown \"$(id -un)\" ${quoted}) and try again;")
        string(APPEND advice " removing it would forget what that user's installs put in place")
    else()
        set(nothing "Nothing uninstalled")
        cmake_path(GET file PARENT_PATH build)
        binary_digits_shell_quoted("${build}/uninstall.cmake" script)
        set(advice "Its installs are theirs: run the uninstall as the user who installed them,")
        string(APPEND advice " for example with sudo (sudo cmake -P ${script})")
    endif()
    if(IS_SYMLINK "${file}" OR IS_DIRECTORY "${file}")
        message(FATAL_ERROR "${nothing}: ${file} is a link or a folder, which this build never "
            "writes there; remove it and try again")
    elseif(EXISTS "${file}")
        execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${file}"
            RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
        if(failed)
            message(FATAL_ERROR "${nothing}: ${file} cannot be written: another user, such as "
                "root, owns it. ${advice}")
        endif()
    endif()
endfunction()

# binary_digits_open_records(RECORD ACTION): before an install or an
# uninstall (ACTION) changes anything: refuses a record or a lock that is a
# link, a folder or another user's, and a build folder that cannot be
# written; takes the lock, waiting while another install or uninstall of
# the build holds it, until this process ends.
function(binary_digits_open_records record action)
    cmake_path(GET record PARENT_PATH build)
    set(lock "${record}.lock")
    binary_digits_check_record_file("${record}" ${action})
    binary_digits_check_record_file("${lock}" ${action})
    if(action STREQUAL "install")
        set(nothing "Nothing installed")
    else()
        set(nothing "Nothing uninstalled")
    endif()
    set(unwritable "${nothing}: the build folder ${build} cannot be written,")
    string(APPEND unwritable " so the record of its installs, ${record}, could not be kept")

    # file(LOCK) stops the script where it cannot make the lock's file.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${lock}"
        RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
        message(FATAL_ERROR "${unwritable}")
    endif()
    file(LOCK "${lock}" GUARD PROCESS TIMEOUT 0 RESULT_VARIABLE locked)
    if(locked STREQUAL "Timeout reached")
        message(STATUS "Waiting for another install or uninstall of this build to finish")
        file(LOCK "${lock}" GUARD PROCESS RESULT_VARIABLE locked)
    endif()
    if(NOT locked STREQUAL "0")
        message(FATAL_ERROR "${nothing}: ${lock} cannot be locked: ${locked}")
    endif()
    binary_digits_give_back("${build}" "${lock}")
    # The record is written anew beside itself and renamed into place.
    set(new "${record}.new")
    file(REMOVE "${new}")
    set(failed 1)
    if(NOT EXISTS "${new}" AND NOT IS_SYMLINK "${new}")
        execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${new}"
            RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(failed)
        message(FATAL_ERROR "${unwritable}")
    endif()
    file(REMOVE "${new}")
endfunction()

# binary_digits_write_record(RECORD TEXT): writes TEXT as a new file, reads
# it back, and renames it over RECORD, so that no link in RECORD's place is
# followed and a failed write (a full disk) leaves RECORD as it was; under
# sudo, the record goes back to the build folder's owner.
function(binary_digits_write_record record text)
    set(new "${record}.new")
    file(REMOVE "${new}")
    file(WRITE "${new}" "${text}")
    file(READ "${new}" written)
    if(NOT written STREQUAL text)
        file(REMOVE "${new}")
        message(FATAL_ERROR "${record} could not be written (is the disk full?): "
            "it stays as it was")
    endif()
    file(RENAME "${new}" "${record}")
    cmake_path(GET record PARENT_PATH build)
    binary_digits_give_back("${build}" "${record}")
endfunction()

# binary_digits_remove_folder(FOLDER VARIABLE): removes FOLDER where it is
# empty, and never what it holds; sets VARIABLE to "removed", "holds more"
# or "failed". CMake has no such command (file(REMOVE_RECURSE) takes the
# contents too): rmdir, or on Windows a .NET call, to which the path goes
# by the environment, so that nothing reads it as code.
function(binary_digits_remove_folder folder variable)
    if(CMAKE_HOST_WIN32)
        set(ENV{BINARY_DIGITS_FOLDER} "${folder}")
        set(script "$folder = $env:BINARY_DIGITS_FOLDER; ")
        string(APPEND script "if ([IO.Directory]::GetFileSystemEntries($folder).Count) ")
        string(APPEND script "{ exit 3 }; ")
        string(APPEND script "[IO.Directory]::Delete($folder)")
        execute_process(COMMAND powershell -NoProfile -NonInteractive -Command "${script}"
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
        unset(ENV{BINARY_DIGITS_FOLDER})
    else()
        execute_process(COMMAND find "${folder}" -maxdepth 0 -empty
            RESULT_VARIABLE status OUTPUT_VARIABLE empty ERROR_QUIET)
        if(status EQUAL 0 AND empty STREQUAL "")
            set(status 3)
        elseif(status EQUAL 0)
            execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE status ERROR_QUIET)
        endif()
    endif()
    if(status EQUAL 3)
        set(${variable} "holds more" PARENT_SCOPE)
    elseif(status EQUAL 0 AND NOT EXISTS "${folder}")
        set(${variable} "removed" PARENT_SCOPE)
    else()
        set(${variable} "failed" PARENT_SCOPE)
    endif()
endfunction()

# ---- The install rules' side ------------------------------------------------
# What one install knows of itself lives in global properties, which every
# rule sees: binary_digits_build, _manifest, _record, _recording, _earlier
# (the record as the install found it) and _prefix, and the entries
# binary_digits_folder_<N>_path and _real (N from 1 to _folder_count) and
# binary_digits_file_<N>_path, _real and _hash (to _file_count).

# binary_digits_install_begins(NAMES BUILD): the first install rule, before
# any file lands. NAMES holds the files that the rules put in place, one a
# line, relative to the prefix; BUILD is the build folder. Refuses a path
# that CMake cannot install into as it stands. The install is recorded
# where it is no packager's: not into DESTDIR (a staging folder) and not
# run by cpack (which runs the rules in its own process, not as a script).
# Then, holding the build's lock, the record takes each file and each
# folder that the install will make.
function(binary_digits_install_begins names build)
    # A relative prefix is taken from where the command runs, as CMake does.
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    if(NOT IS_ABSOLUTE "${prefix}" AND DEFINED CMAKE_SCRIPT_MODE_FILE)
        set(prefix "${CMAKE_CURRENT_BINARY_DIR}/${prefix}")
    endif()
    string(REGEX REPLACE "/$" "" prefix "${prefix}")
    if(prefix MATCHES "^~" AND NOT CMAKE_HOST_WIN32)
        message(FATAL_ERROR "Nothing installed: the prefix begins with '~', which CMake takes for "
            "neither the home folder nor a relative path (a shell reads it as the home folder "
            "where it is not quoted): '${prefix}'")
    endif()
    string(ASCII 127 controls)
    foreach(code RANGE 1 31)
        string(ASCII ${code} control)
        string(APPEND controls "${control}")
    endforeach()
    set(files 0)
    while(NOT names STREQUAL "")
        binary_digits_next(names "\n" name)
        if(name STREQUAL "")
            continue()
        elseif(IS_ABSOLUTE "${name}")
            set(path "${name}")
        else()
            set(path "${prefix}/${name}")
        endif()
        if("$ENV{DESTDIR}${path}" MATCHES "[${controls}]")
            message(FATAL_ERROR "Nothing installed: the prefix, a destination or DESTDIR holds a "
                "control character, such as a newline: '$ENV{DESTDIR}${path}'")
        elseif(path MATCHES ";")
            message(FATAL_ERROR "Nothing installed: the prefix or a destination holds a ';', which "
                "CMake takes for a separator between paths: '${path}'")
        elseif(path MATCHES "\\\\" AND NOT CMAKE_HOST_WIN32)
            message(FATAL_ERROR "Nothing installed: the prefix or a destination holds a backslash, "
                "which CMake turns into '/' here: '${path}'")
        endif()
        math(EXPR files "${files} + 1")
        cmake_path(NORMAL_PATH path)
        set(file_${files} "${path}")
    endwhile()
    if(NOT DEFINED CMAKE_SCRIPT_MODE_FILE)
        return()
    endif()

    set(manifest "${build}/install_manifest.txt")
    if(CMAKE_INSTALL_COMPONENT)
        set(manifest "${build}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
    endif()
    binary_digits_check_record_file("${manifest}" install)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${manifest}" OUTPUT_QUIET ERROR_QUIET)
    set_property(GLOBAL PROPERTY binary_digits_build "${build}")
    set_property(GLOBAL PROPERTY binary_digits_manifest "${manifest}")
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
        return()
    endif()

    set(record "${build}/installed.txt")
    binary_digits_open_records("${record}" install)
    set(CMAKE_INSTALL_PREFIX "${prefix}" PARENT_SCOPE)
    set(earlier "")
    if(EXISTS "${record}")
        file(READ "${record}" earlier)
    endif()
    # The folders that the install will make: those on the way to a file
    # that do not exist yet.
    set(folders 0)
    foreach(i RANGE 1 ${files})
        if(i GREATER files)
            break()
        endif()
        cmake_path(GET file_${i} PARENT_PATH folder)
        while(NOT EXISTS "${folder}" AND NOT IS_SYMLINK "${folder}")
            binary_digits_among("${folder}" folder_ ${folders} known)
            if(NOT known)
                math(EXPR folders "${folders} + 1")
                set(folder_${folders} "${folder}")
            endif()
            cmake_path(GET folder PARENT_PATH parent)
            if(parent STREQUAL folder)
                break()
            endif()
            set(folder "${parent}")
        endwhile()
    endforeach()
    # Each folder and file with its real path; a file's hash comes once it
    # has landed.
    foreach(kind IN ITEMS folder file)
        set(count ${${kind}s})
        foreach(i RANGE 1 ${count})
            if(i GREATER count)
                break()
            endif()
            binary_digits_real_path("${${kind}_${i}}" real)
            set_property(GLOBAL PROPERTY binary_digits_${kind}_${i}_path "${${kind}_${i}}")
            set_property(GLOBAL PROPERTY binary_digits_${kind}_${i}_real "${real}")
            if(kind STREQUAL "file")
                set_property(GLOBAL PROPERTY binary_digits_file_${i}_hash "-")
            endif()
        endforeach()
        set_property(GLOBAL PROPERTY binary_digits_${kind}_count ${count})
    endforeach()
    set_property(GLOBAL PROPERTY binary_digits_record "${record}")
    set_property(GLOBAL PROPERTY binary_digits_earlier "${earlier}")
    cmake_path(NORMAL_PATH prefix OUTPUT_VARIABLE shown)
    if(shown STREQUAL "")
        set(shown "/")
    endif()
    set_property(GLOBAL PROPERTY binary_digits_prefix "${shown}")
    set_property(GLOBAL PROPERTY binary_digits_recording ON)
    binary_digits_install_record()
endfunction()

# binary_digits_install_record(): writes the record: the entries of earlier
# installs, but for those of this install's prefix and of the files it has
# put in place since, then this install's entries.
function(binary_digits_install_record)
    get_property(record GLOBAL PROPERTY binary_digits_record)
    get_property(earlier GLOBAL PROPERTY binary_digits_earlier)
    get_property(prefix GLOBAL PROPERTY binary_digits_prefix)
    get_property(folders GLOBAL PROPERTY binary_digits_folder_count)
    get_property(files GLOBAL PROPERTY binary_digits_file_count)
    # The files this install has put in place, in their normal form.
    set(completed 0)
    foreach(i RANGE 1 ${files})
        if(i GREATER files)
            break()
        endif()
        get_property(file_${i} GLOBAL PROPERTY binary_digits_file_${i}_path)
        get_property(hash_${i} GLOBAL PROPERTY binary_digits_file_${i}_hash)
        if(NOT hash_${i} STREQUAL "-")
            math(EXPR completed "${completed} + 1")
            cmake_path(NORMAL_PATH file_${i} OUTPUT_VARIABLE completed_${completed})
        endif()
    endforeach()
    set(text "")
    while(NOT earlier STREQUAL "")
        binary_digits_next(earlier "\n" line)
        binary_digits_fields("${line}" kind path)
        cmake_path(NORMAL_PATH path)
        set(replaced OFF)
        if(kind STREQUAL "prefix" AND path STREQUAL prefix)
            set(replaced ON)
        elseif(kind STREQUAL "file")
            binary_digits_among("${path}" completed_ ${completed} replaced)
        endif()
        if(NOT replaced AND NOT line STREQUAL "")
            string(APPEND text "${line}\n")
        endif()
    endwhile()
    string(APPEND text "prefix\t${prefix}\n")
    foreach(i RANGE 1 ${folders})
        if(i GREATER folders)
            break()
        endif()
        get_property(path GLOBAL PROPERTY binary_digits_folder_${i}_path)
        get_property(real GLOBAL PROPERTY binary_digits_folder_${i}_real)
        string(APPEND text "folder\t${path}\t${real}\n")
    endforeach()
    foreach(i RANGE 1 ${files})
        if(i GREATER files)
            break()
        endif()
        get_property(real GLOBAL PROPERTY binary_digits_file_${i}_real)
        string(APPEND text "file\t${file_${i}}\t${real}\t${hash_${i}}\n")
    endforeach()
    binary_digits_write_record("${record}" "${text}")
endfunction()

# binary_digits_install_landed(): after each install rule: completes the
# entries of the files that the rules have put in place so far (CMake's
# list of them, CMAKE_INSTALL_MANIFEST_FILES, read up to each ";", which no
# path holds) and of the folders made, and writes the record.
function(binary_digits_install_landed)
    get_property(recording GLOBAL PROPERTY binary_digits_recording)
    if(NOT recording)
        return()
    endif()
    get_property(files GLOBAL PROPERTY binary_digits_file_count)
    get_property(folders GLOBAL PROPERTY binary_digits_folder_count)
    set(installed "${CMAKE_INSTALL_MANIFEST_FILES}")
    while(NOT installed STREQUAL "")
        binary_digits_next(installed ";" entry)
        cmake_path(NORMAL_PATH entry OUTPUT_VARIABLE normal)
        foreach(i RANGE 1 ${files})
            if(i GREATER files)
                break()
            endif()
            get_property(path GLOBAL PROPERTY binary_digits_file_${i}_path)
            get_property(hash GLOBAL PROPERTY binary_digits_file_${i}_hash)
            if(hash STREQUAL "-" AND normal STREQUAL path)
                binary_digits_sha256("${entry}" hash)
                if(NOT hash STREQUAL "")
                    # Where a ".." follows a link in the prefix, the file is
                    # where CMake's own spelling of its path leads.
                    file(REAL_PATH "${entry}" real)
                    file(REAL_PATH "${path}" real_of_normal)
                    if(NOT real_of_normal STREQUAL real)
                        set(path "${entry}")
                    endif()
                    set_property(GLOBAL PROPERTY binary_digits_file_${i}_path "${path}")
                    set_property(GLOBAL PROPERTY binary_digits_file_${i}_real "${real}")
                    set_property(GLOBAL PROPERTY binary_digits_file_${i}_hash "${hash}")
                endif()
            endif()
        endforeach()
    endwhile()
    foreach(i RANGE 1 ${folders})
        if(i GREATER folders)
            break()
        endif()
        get_property(path GLOBAL PROPERTY binary_digits_folder_${i}_path)
        if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
            file(REAL_PATH "${path}" real)
            set_property(GLOBAL PROPERTY binary_digits_folder_${i}_real "${real}")
        endif()
    endforeach()
    binary_digits_install_record()
endfunction()

# binary_digits_install_ends(): the last install rule. Completes the record
# and checks that the rules put in place the files that the first rule's
# NAMES held and no other, which an uninstall would leave. Under sudo,
# gives CMake's manifest, which CMake writes next into the file as it finds
# it, to the build folder's owner.
function(binary_digits_install_ends)
    get_property(build GLOBAL PROPERTY binary_digits_build)
    if(build STREQUAL "")
        return()
    endif()
    get_property(recording GLOBAL PROPERTY binary_digits_recording)
    if(recording)
        binary_digits_install_landed()
        get_property(files GLOBAL PROPERTY binary_digits_file_count)
        foreach(i RANGE 1 ${files})
            if(i GREATER files)
                break()
            endif()
            get_property(path GLOBAL PROPERTY binary_digits_file_${i}_path)
            get_property(hash GLOBAL PROPERTY binary_digits_file_${i}_hash)
            if(hash STREQUAL "-")
                message(FATAL_ERROR "No rule installed ${path}, which binary_digits_install() names")
            endif()
            cmake_path(NORMAL_PATH path OUTPUT_VARIABLE normal_${i})
        endforeach()
        set(installed "${CMAKE_INSTALL_MANIFEST_FILES}")
        while(NOT installed STREQUAL "")
            binary_digits_next(installed ";" entry)
            cmake_path(NORMAL_PATH entry OUTPUT_VARIABLE normal)
            binary_digits_among("${normal}" normal_ ${files} named)
            if(NOT named)
                message(FATAL_ERROR "${entry} is not among the files that binary_digits_install() "
                    "names: an uninstall would leave it")
            endif()
        endwhile()
    endif()
    get_property(manifest GLOBAL PROPERTY binary_digits_manifest)
    binary_digits_give_back("${build}" "${manifest}")
endfunction()

cmake_policy(POP)
