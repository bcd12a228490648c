# Renders the manual page with every groff warning on; any warning fails.
# Takes PAGE. Without groff the test is reported as skipped.
find_program(GROFF groff)
if(NOT GROFF)
    message("groff not found: skipping the manual page check")
    return()
endif()
execute_process(COMMAND "${GROFF}" -man -ww -z "${PAGE}"
    ERROR_VARIABLE warnings RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff (status ${result}):\n${warnings}")
endif()
