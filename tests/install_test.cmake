# Installs the build into a fresh prefix and checks that exactly the expected
# files land there (the tool, its manual page and the license, or on Windows
# the tool, README.txt and LICENSE), and that the installed tool runs.
# Takes BUILD_DIR, PREFIX, CONFIG, TOOL_NAME, WINDOWS (true for a Windows
# build) and EMULATOR (the command line that runs the target's programs,
# empty for a native build).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --config "${CONFIG}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(WINDOWS)
    set(expected LICENSE README.txt ${TOOL_NAME})
    set(tool "${PREFIX}/${TOOL_NAME}")
else()
    set(expected bin/${TOOL_NAME} share/doc/binary_digits/LICENSE share/man/man1/binary_digits.1)
    set(tool "${PREFIX}/bin/${TOOL_NAME}")
endif()
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} "${tool}" -10
    OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT out STREQUAL "0110" OR NOT status EQUAL 0)
    message(FATAL_ERROR "installed tool wrote '${out}' with status ${status}")
endif()
