# Read after CMake's rules for Apple's compilers, which ask the linker to be
# verbose (-Wl,-v) in the compiler checks; zig's linker takes no -v.
set(CMAKE_C_VERBOSE_FLAG "-v")
set(CMAKE_CXX_VERBOSE_FLAG "-v")
