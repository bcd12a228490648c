# Renders the manual page with every groff warning on; any warning fails.
# Then renders it at 80 columns, as man does on a terminal of that width,
# and checks that the footer holds each of its parts whole: SOURCE
# ("binary_digits VERSION", or VERSION alone), DATE (none for a snapshot)
# and "BINARY_DIGITS(1)", apart; groff 1.23 would cut a source that did
# not fit; and that no word is broken at a line's end. Takes PAGE,
# VERSION, SOURCE and DATE. Without groff the test is reported as skipped.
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
# Names are copied from the page: no word is broken at a line's end.
if(text MATCHES "[A-Za-z]-\n")
    string(REGEX MATCH "[^\n]*[A-Za-z]-\n[^\n]*" broken "${text}")
    message(FATAL_ERROR "a word is broken at a line's end:\n${broken}")
endif()
string(STRIP "${text}" text)
string(REGEX REPLACE ".*\n" "" footer "${text}")
if(NOT SOURCE STREQUAL "binary_digits ${VERSION}" AND NOT SOURCE STREQUAL VERSION)
    message(FATAL_ERROR "the footer's source '${SOURCE}' does not name version ${VERSION}")
endif()
string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" source_regex "${SOURCE}")
set(expected "^${source_regex} +")
if(DATE)
    string(APPEND expected "${DATE} +")
endif()
string(APPEND expected "BINARY_DIGITS\\(1\\)$")
string(LENGTH "${footer}" width)
if(NOT footer MATCHES "${expected}" OR width GREATER 80)
    message(FATAL_ERROR "the footer at 80 columns is\n'${footer}'\n(${width} columns), "
        "not '${SOURCE}', '${DATE}' and 'BINARY_DIGITS(1)' apart")
endif()
message("footer: ${footer}")
