# Renders the manual page with every groff warning on; any warning fails.
# Then renders it at 80 columns, as man does on a terminal of that width,
# and checks that the footer holds each of its parts whole: "binary_digits
# VERSION", DATE (none for a snapshot) and "BINARY_DIGITS(1)", apart.
# Takes PAGE, VERSION and DATE. Without groff the test is reported as
# skipped.
find_program(GROFF groff)
if(NOT GROFF)
    message("groff not found: skipping the manual page check")
    return()
endif()
set(ENV{LC_ALL} C)
execute_process(COMMAND "${GROFF}" -man -ww -z "${PAGE}"
    ERROR_VARIABLE warnings RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff (status ${result}):\n${warnings}")
endif()

execute_process(COMMAND "${GROFF}" -man -Tascii -rLL=80n -rLT=80n -P-c -P-b -P-u "${PAGE}"
    OUTPUT_VARIABLE text RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "groff -Tascii failed (status ${result})")
endif()
string(STRIP "${text}" text)
string(REGEX REPLACE ".*\n" "" footer "${text}")
string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" version_regex "${VERSION}")
set(expected "^binary_digits ${version_regex} +")
if(DATE)
    string(APPEND expected "${DATE} +")
endif()
string(APPEND expected "BINARY_DIGITS\\(1\\)$")
string(LENGTH "${footer}" width)
if(NOT footer MATCHES "${expected}" OR width GREATER 80)
    message(FATAL_ERROR "the footer at 80 columns is\n'${footer}'\n(${width} columns), "
        "not 'binary_digits ${VERSION}', '${DATE}' and 'BINARY_DIGITS(1)' apart")
endif()
message("footer: ${footer}")
