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
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_POST_BUILD_SCRIPTS ${CPACK_BINARY_DIGITS_SOURCE_DIR}/cmake/cpack_deb_members.cmake)
endif()
