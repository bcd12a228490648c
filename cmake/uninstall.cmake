# `cmake -P BUILD/uninstall.cmake` takes away what the installs of this
# build put in place, over every install since the last uninstall, whatever
# its prefix, as BUILD/installed.txt records it (cmake/install_records.cmake
# says what the record holds). The install rules write it: before the first
# file lands, what the install will put in place; after each rule, the
# files it put there, with their content's SHA-256. An install into a
# staging folder (DESTDIR, as packagers use) and cpack's are not recorded.
#
# Include it before the first install rule, and install with
# binary_digits_install(), which it defines wherever the project installs,
# and which records only where it is the top level. Sets
# binary_digits_installed, the record's path.

# binary_digits_install(TARGET NAME KIND DESTINATION DIR)
# binary_digits_install(FILES FILE... DESTINATION DIR [RENAME NAME]):
# install(TARGETS NAME KIND DESTINATION DIR) or install(FILES ...), then a
# rule that records the files it put in place, so that an install that
# stops half way leaves them recorded. The files each call installs,
# relative to the prefix, make the list that the first rule records before
# any file lands.
function(binary_digits_install)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;KIND;DESTINATION;RENAME" "FILES")
    set(folder "${arg_DESTINATION}/")
    if(folder STREQUAL "./")
        set(folder "")
    endif()
    if(DEFINED arg_TARGET)
        install(TARGETS ${arg_TARGET} ${arg_KIND} DESTINATION ${arg_DESTINATION})
        set(names "${folder}$<TARGET_FILE_NAME:${arg_TARGET}>\n")
    else()
        set(names "")
        foreach(file IN LISTS arg_FILES)
            get_filename_component(name "${file}" NAME)
            if(DEFINED arg_RENAME)
                set(name "${arg_RENAME}")
            endif()
            string(APPEND names "${folder}${name}\n")
        endforeach()
        if(DEFINED arg_RENAME)
            install(FILES ${arg_FILES} DESTINATION ${arg_DESTINATION} RENAME ${arg_RENAME})
        else()
            install(FILES ${arg_FILES} DESTINATION ${arg_DESTINATION})
        endif()
    endif()
    if(binary_digits_records)
        set_property(GLOBAL APPEND_STRING PROPERTY binary_digits_install_names "${names}")
        install(CODE "binary_digits_install_landed()")
    endif()
endfunction()
if(NOT PROJECT_IS_TOP_LEVEL)
    return()
endif()
set(binary_digits_records ON)
set(binary_digits_installed ${PROJECT_BINARY_DIR}/installed.txt)

# install_records.cmake's functions go into the install rules and the
# uninstall script as text, so that neither reads the sources when it runs.
file(READ ${CMAKE_CURRENT_LIST_DIR}/install_records.cmake binary_digits_record_functions)
set_property(DIRECTORY APPEND PROPERTY
    CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/install_records.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall_script.cmake.in
    ${PROJECT_BINARY_DIR}/uninstall.cmake @ONLY)

# The first rule reads the names that the calls of binary_digits_install()
# gave, which the end of the configure writes (their generator expressions
# evaluated) into BUILD/install_names.txt.
install(CODE "${binary_digits_record_functions}")
install(CODE "file(READ [==[${PROJECT_BINARY_DIR}/install_names.txt]==] binary_digits_names)
binary_digits_install_begins(\"\${binary_digits_names}\" [==[${PROJECT_BINARY_DIR}]==])")
function(binary_digits_write_install_names)
    get_property(names GLOBAL PROPERTY binary_digits_install_names)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/install_names.txt CONTENT "${names}")
endfunction()
# Last, after every other rule of the project.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL binary_digits_write_install_names)
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
    CALL install CODE "binary_digits_install_ends()")
