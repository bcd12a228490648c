# The target format: cmake --build BUILD --target format runs clang-format
# in place, with .clang-format's rules, on every C and C++ file git tracks,
# the files the format_and_tidy step checks (cmake/format_sources.cmake).
# Reads BINARY_DIGITS_GIT (version.cmake) and PROJECT_SOURCE_DIR.
# Sets BINARY_DIGITS_CLANG_FORMAT (cached: clang-format, where found) and
# adds the target where clang-format and git are found.
find_program(BINARY_DIGITS_CLANG_FORMAT clang-format DOC "clang-format, for the target format")
if(BINARY_DIGITS_CLANG_FORMAT AND BINARY_DIGITS_GIT)
    add_custom_target(format
        COMMAND ${CMAKE_COMMAND} -DGIT=${BINARY_DIGITS_GIT}
            -DCLANG_FORMAT=${BINARY_DIGITS_CLANG_FORMAT} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/format_sources.cmake
        COMMENT "clang-format, in place, on the C and C++ files git tracks"
        VERBATIM)
endif()
