# Run by cpack after it has made a .deb, whose members' modes follow the
# umask: writes the archive again in ar's deterministic mode (owner 0, mode
# 0644 and time 0 for every member), in the same order.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(members_dir ${deb}.members)
    file(REMOVE_RECURSE ${members_dir})
    file(MAKE_DIRECTORY ${members_dir})
    execute_process(COMMAND ${CPACK_BINARY_DIGITS_AR} t ${deb}
        OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" members "${members}")
    execute_process(COMMAND ${CPACK_BINARY_DIGITS_AR} x ${deb}
        WORKING_DIRECTORY ${members_dir} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${deb})
    execute_process(COMMAND ${CPACK_BINARY_DIGITS_AR} rcD ${deb} ${members}
        WORKING_DIRECTORY ${members_dir} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${members_dir})
endforeach()
