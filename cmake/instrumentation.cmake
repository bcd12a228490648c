# Builds that watch the code run: the sanitizers, the fuzzer and coverage.
# Reads BINARY_DIGITS_SANITIZE, BINARY_DIGITS_FUZZ and BINARY_DIGITS_COVERAGE.
# Sets compile and link options on binary_digits_settings; stops configuring
# where the compiler cannot do what is asked.
#
# The fuzzer runs under the sanitizers too. The options below are those of
# the GNU-style drivers (g++, clang++); clang-cl, whose compiler id is Clang
# too, takes MSVC's (its front-end variant says which; CMake sets it for
# clang only).
if(BINARY_DIGITS_SANITIZE OR BINARY_DIGITS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
            OR CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
        message(FATAL_ERROR "BINARY_DIGITS_SANITIZE and BINARY_DIGITS_FUZZ need g++ or clang++")
    endif()
    set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(binary_digits_settings INTERFACE ${sanitize_flags})
    target_link_options(binary_digits_settings INTERFACE ${sanitize_flags})
endif()
if(BINARY_DIGITS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "BINARY_DIGITS_FUZZ needs clang++ (libFuzzer), not clang-cl")
    endif()
    # The fuzzer steers by the coverage of the tool's own code.
    target_compile_options(binary_digits_settings INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(BINARY_DIGITS_COVERAGE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        message(FATAL_ERROR "BINARY_DIGITS_COVERAGE needs g++")
    endif()
    target_compile_options(binary_digits_settings INTERFACE --coverage)
    target_link_options(binary_digits_settings INTERFACE --coverage)
endif()
