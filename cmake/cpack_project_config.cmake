# Read by cpack before it makes each package. Sets SOURCE_DATE_EPOCH, from
# which cpack takes every time stamp, when the environment does not: the
# date recorded in a source archive, else the last commit's. The .deb gets
# its members rewritten after packing (cpack_deb_members.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch_file ${CPACK_BINARY_DIGITS_SOURCE_DIR}/SOURCE_DATE_EPOCH)
    if(EXISTS ${epoch_file})
        file(STRINGS ${epoch_file} epoch LIMIT_COUNT 1)
    else()
        execute_process(COMMAND git log -1 --format=%ct
            WORKING_DIRECTORY ${CPACK_BINARY_DIGITS_SOURCE_DIR}
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    else()
        message(WARNING "no SOURCE_DATE_EPOCH, no recorded date and no git history: "
            "the package carries the current time")
    endif()
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_POST_BUILD_SCRIPTS ${CPACK_BINARY_DIGITS_SOURCE_DIR}/cmake/cpack_deb_members.cmake)
endif()
