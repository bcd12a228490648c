# Read after CMake's rules for Apple's compilers (see zig.cmake).
set(CMAKE_C_VERBOSE_FLAG "-v")
set(CMAKE_CXX_VERBOSE_FLAG "-v")
