# Whether the bash loadable builtin (app/bash_builtin.cpp) is built: where
# BINARY_DIGITS_BASH_BUILTIN is on and bash's headers for loadable builtins
# are found, in a build for this machine's bash that makes shared objects.
# Otherwise it says why it is left out, and the rest builds as before.
# Reads BINARY_DIGITS_BASH_BUILTIN, BINARY_DIGITS_STATIC,
# BINARY_DIGITS_SANITIZE, BINARY_DIGITS_FUZZ, CMAKE_CROSSCOMPILING and
# CMAKE_EXECUTABLE_FORMAT.
# Sets BINARY_DIGITS_BASH_INCLUDE_DIR (cached: the folder of bash's
# builtins.h), BINARY_DIGITS_OLDEST_BASH (cached), binary_digits_bash_builtin
# (true where it is built) and binary_digits_bash_builtin_reason (why not,
# where it is not).

# The oldest bash the builtin works in, read from the cache by the release,
# whose bill of materials gives it as the builtin's need, and by
# fresh_machines, which runs the builtin's test in that bash (Debian 11's)
# and finds it in the README.
set(BINARY_DIGITS_OLDEST_BASH 5.1 CACHE INTERNAL "The oldest bash the bash builtin works in")

set(binary_digits_bash_builtin FALSE)
set(binary_digits_bash_builtin_reason "BINARY_DIGITS_BASH_BUILTIN is off")
if(NOT BINARY_DIGITS_BASH_BUILTIN)
    return()
endif()

# Debian's package bash-builtins puts them in /usr/include/bash.
find_path(BINARY_DIGITS_BASH_INCLUDE_DIR builtins.h PATH_SUFFIXES bash
    DOC "bash's headers for loadable builtins (builtins.h)")
if(CMAKE_CROSSCOMPILING)
    set(reason "a cross build: the headers here are this machine's bash's")
elseif(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    set(reason "it is built for ELF systems only")
elseif(BINARY_DIGITS_STATIC)
    set(reason "BINARY_DIGITS_STATIC: a loadable builtin cannot be linked statically")
elseif(BINARY_DIGITS_SANITIZE OR BINARY_DIGITS_FUZZ)
    set(reason "the sanitizers' run-time cannot be loaded into a bash built without it")
elseif(NOT BINARY_DIGITS_BASH_INCLUDE_DIR
        OR NOT EXISTS ${BINARY_DIGITS_BASH_INCLUDE_DIR}/builtins/common.h)
    set(reason "bash's headers for loadable builtins were not found (Debian: bash-builtins; "
        "or set BINARY_DIGITS_BASH_INCLUDE_DIR)")
else()
    # See app/CMakeLists.txt: what keeps a trap's unload from crashing bash.
    include(CheckLinkerFlag)
    include(CMakePushCheckState)
    cmake_push_check_state()
    set(CMAKE_REQUIRED_QUIET ON) # the line below says what it found
    check_linker_flag(CXX LINKER:-z,nodelete BINARY_DIGITS_LINKER_HAS_NODELETE)
    cmake_pop_check_state()
    if(NOT BINARY_DIGITS_LINKER_HAS_NODELETE)
        set(reason "the linker cannot mark it -z nodelete, which keeps it mapped when a trap "
            "unloads it while it runs")
    endif()
endif()
if(DEFINED reason)
    string(CONCAT binary_digits_bash_builtin_reason ${reason})
    message(STATUS "bash builtin: left out, ${binary_digits_bash_builtin_reason}")
    return()
endif()
message(STATUS "bash builtin: built, with the headers in ${BINARY_DIGITS_BASH_INCLUDE_DIR}")
set(binary_digits_bash_builtin TRUE)
