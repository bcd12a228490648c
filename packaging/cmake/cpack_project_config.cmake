# Read by cpack before it makes each package. Sets SOURCE_DATE_EPOCH, from
# which cpack takes every time stamp, when the environment does not: to the
# one configure found (version.cmake). The .deb gets its members rewritten
# after packing (cpack_deb_members.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    if(CPACK_BINARY_DIGITS_SOURCE_DATE_EPOCH)
        set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BINARY_DIGITS_SOURCE_DATE_EPOCH})
    else()
        message(WARNING "no SOURCE_DATE_EPOCH, no recorded date and no git history: "
            "the package carries the current time")
    endif()
endif()
# The same refusal as configure's (packaging.cmake), for a prefix given to
# cpack itself (cpack -D CPACK_PACKAGING_INSTALL_PREFIX=...).
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
    include(${CPACK_BINARY_DIGITS_SOURCE_DIR}/packaging/cmake/package_prefix.cmake)
    binary_digits_refuse_package_prefix("${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_POST_BUILD_SCRIPTS ${CPACK_BINARY_DIGITS_SOURCE_DIR}/packaging/cmake/cpack_deb_members.cmake)
endif()
