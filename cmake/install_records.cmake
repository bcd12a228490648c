# What the install rules and the uninstall script do alike to the build
# folder's install records; uninstall.cmake pastes it into both.

# binary_digits_write_record(RECORD TEXT): writes TEXT as a new file and
# renames it over RECORD, so that no link in RECORD's place is followed.
function(binary_digits_write_record record text)
    file(REMOVE "${record}.new")
    file(WRITE "${record}.new" "${text}")
    file(RENAME "${record}.new" "${record}")
endfunction()

# binary_digits_give_back(BUILD FILE...): under sudo, gives the records
# FILE... to the user who ran sudo, without following a link, where the
# build folder BUILD is that user's.
function(binary_digits_give_back build)
    if(NOT CMAKE_HOST_UNIX OR NOT DEFINED ENV{SUDO_UID} OR NOT DEFINED ENV{SUDO_GID})
        return()
    endif()
    execute_process(COMMAND find "${build}" -maxdepth 0 -user "$ENV{SUDO_UID}"
        OUTPUT_VARIABLE users_build OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(users_build)
        execute_process(COMMAND chown -h "$ENV{SUDO_UID}:$ENV{SUDO_GID}" ${ARGN}
            RESULT_VARIABLE failed ERROR_VARIABLE why)
        if(failed)
            message(WARNING "The install records stay root's: ${why}")
        endif()
    endif()
endfunction()
