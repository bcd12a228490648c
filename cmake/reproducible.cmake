# What keeps the build folder and the time of the build out of the programs,
# and gives each a build ID made of its content.
# Reads PROJECT_SOURCE_DIR, PROJECT_BINARY_DIR, CMAKE_EXECUTABLE_FORMAT,
# the builder's CMAKE_EXE_LINKER_FLAGS, MINGW, MSVC, BINARY_DIGITS_COVERAGE
# and BINARY_DIGITS_MAP_PATHS.
# Sets compile and link options on binary_digits_settings, and caches the
# results of its checks as BINARY_DIGITS_*_HAS_*.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CMakePushCheckState)
cmake_push_check_state()
set(CMAKE_REQUIRED_QUIET ON)

# Debug information names source files relative to the source folder, and
# the folders the compiler ran in relative to the build folder, so that
# sources and a build folder elsewhere, inside the sources or outside, give
# the same bytes. Where both maps match (a build folder inside the sources),
# the last given wins, in g++ and clang++ alike. The first map is for the
# build folder itself, where Ninja runs the compiler (make runs it in each
# subfolder, which the later maps cover). gcov needs the full paths,
# and so does a debugger started from another folder (the dev preset).
if(NOT MSVC AND NOT BINARY_DIGITS_COVERAGE AND BINARY_DIGITS_MAP_PATHS)
    check_cxx_compiler_flag(-ffile-prefix-map=/a=b BINARY_DIGITS_CXX_HAS_FILE_PREFIX_MAP)
    if(BINARY_DIGITS_CXX_HAS_FILE_PREFIX_MAP)
        target_compile_options(binary_digits_settings INTERFACE
            -ffile-prefix-map=${PROJECT_BINARY_DIR}=. -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
            -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
    endif()
endif()

# Every ELF program carries a build ID, the hash of its content, so that it
# stays reproducible: Debian's linkers give one by default, zig's none
# unless asked (-Wl, as zig's driver takes --build-id there alone). A
# builder's own --build-id wins.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND NOT CMAKE_EXE_LINKER_FLAGS MATCHES "build-id")
    check_linker_flag(CXX -Wl,--build-id=sha1 BINARY_DIGITS_LINKER_HAS_BUILD_ID)
    if(BINARY_DIGITS_LINKER_HAS_BUILD_ID)
        target_link_options(binary_digits_settings INTERFACE -Wl,--build-id=sha1)
    endif()
endif()

# MinGW writes no link time into the programs.
if(MINGW)
    check_linker_flag(CXX LINKER:--no-insert-timestamp BINARY_DIGITS_LINKER_HAS_NO_TIMESTAMP)
    if(BINARY_DIGITS_LINKER_HAS_NO_TIMESTAMP)
        target_link_options(binary_digits_settings INTERFACE LINKER:--no-insert-timestamp)
    endif()
endif()

cmake_pop_check_state()
