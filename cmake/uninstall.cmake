# `cmake -P BUILD/uninstall.cmake` takes away what the installs of this
# build put in place, over every install since the last uninstall, whatever
# its prefix, as BUILD/installed.txt records it (cmake/install_records.cmake
# says what the record holds). The install rules write it: before the first
# file lands, what the install will put in place; after each rule, the
# files it put there, with their content's SHA-256. An install into a
# staging folder (DESTDIR, as packagers use) and cpack's are not recorded.
#
# Reads BINARY_DIGITS_INSTALL_FILES, the files that the install rules put in
# place, one a line, relative to the prefix (generator expressions allowed).
# Include it before the first install rule and call
# binary_digits_record_installed() after each; it defines that function
# wherever the project installs, and records only where it is the top
# level. Sets binary_digits_installed, the record's path.

# binary_digits_record_installed(): an install rule that records the files
# the rules before it put in place, so that an install that stops half way
# leaves them recorded.
function(binary_digits_record_installed)
    if(binary_digits_records)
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

install(CODE "${binary_digits_record_functions}")
install(CODE "binary_digits_install_begins([==[${BINARY_DIGITS_INSTALL_FILES}]==]
    [==[${PROJECT_BINARY_DIR}]==])")
# Last, after every other rule of the project.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
    CALL install CODE "binary_digits_install_ends()")
