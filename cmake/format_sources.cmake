# Run by the target format (format.cmake): clang-format -i on every C and
# C++ file that git tracks in SOURCE_DIR. Takes GIT, CLANG_FORMAT and
# SOURCE_DIR.
execute_process(COMMAND "${GIT}" ls-files -- "*.cpp" "*.hpp" "*.c"
    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" files "${files}")
execute_process(COMMAND "${CLANG_FORMAT}" -i ${files}
    WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
list(LENGTH files count)
message("clang-format: ${count} files formatted in place")
