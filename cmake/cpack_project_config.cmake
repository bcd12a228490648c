# Read by cpack before it makes each package: sets SOURCE_DATE_EPOCH, from
# which cpack takes every time stamp, when the environment does not. It comes
# from the date recorded in a source archive, else from the last commit.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch_file ${CPACK_BINARY_DIGITS_SOURCE_DIR}/SOURCE_DATE_EPOCH)
    if(EXISTS ${epoch_file})
        file(STRINGS ${epoch_file} epoch LIMIT_COUNT 1)
    else()
        find_program(GIT git)
        if(GIT)
            execute_process(COMMAND ${GIT} log -1 --format=%ct -- .
                WORKING_DIRECTORY ${CPACK_BINARY_DIGITS_SOURCE_DIR}
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        endif()
    endif()
    if(epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    else()
        message(WARNING "no SOURCE_DATE_EPOCH, no recorded date and no git history: "
            "the package carries the current time")
    endif()
endif()
