# Read by cpack before each package, and by packaging.cmake. The .deb and
# the .rpm are made for /usr, for which their layout is written: another
# CPACK_PACKAGING_INSTALL_PREFIX, given to configure or to cpack -D, stops.
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$" OR (NOT CPACK_GENERATOR AND NOT WIN32))
    if(NOT "${CPACK_PACKAGING_INSTALL_PREFIX}" MATCHES "^(/usr)?$")
        message(FATAL_ERROR "CPACK_PACKAGING_INSTALL_PREFIX is '${CPACK_PACKAGING_INSTALL_PREFIX}', "
            "but the Debian package and the RPM are made for /usr only. Leave "
            "CPACK_PACKAGING_INSTALL_PREFIX unset; to install elsewhere, use "
            "cmake --install BUILD --prefix PREFIX.")
    endif()
endif()
# cpack takes every time stamp from SOURCE_DATE_EPOCH: where the
# environment has none, the one configure found (version.cmake).
if(CPACK_GENERATOR AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    if(CPACK_BINARY_DIGITS_SOURCE_DATE_EPOCH)
        set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BINARY_DIGITS_SOURCE_DATE_EPOCH})
    else()
        message(WARNING "no SOURCE_DATE_EPOCH, no recorded date and no git history: "
            "the package carries the current time")
    endif()
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_POST_BUILD_SCRIPTS ${CPACK_BINARY_DIGITS_SOURCE_DIR}/packaging/cmake/cpack_deb_members.cmake)
endif()
