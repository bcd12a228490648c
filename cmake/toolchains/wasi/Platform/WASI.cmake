# The WASI platform for CMake 3.25, which has none, and the rules' override
# for later versions, whose own WASI platform leaves the suffix out:
# programs end in .wasm, libraries are static only.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
