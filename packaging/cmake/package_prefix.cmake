# binary_digits_refuse_package_prefix(PREFIX): stops with a message that
# names PREFIX unless it is empty or /usr. The .deb and the .rpm put the
# tool in /usr: the staging script, the Debian copyright file's place and
# the RPM's file list are written for it. Included by packaging.cmake (a
# prefix given to configure) and cpack_project_config.cmake (one given to
# cpack -D).
function(binary_digits_refuse_package_prefix prefix)
    if(NOT prefix STREQUAL "" AND NOT prefix STREQUAL "/usr")
        message(FATAL_ERROR "CPACK_PACKAGING_INSTALL_PREFIX is '${prefix}', "
            "but the Debian package and the RPM are made for /usr only. Leave "
            "CPACK_PACKAGING_INSTALL_PREFIX unset; to install elsewhere, use "
            "cmake --install BUILD --prefix PREFIX.")
    endif()
endfunction()
