# 64-bit x86 Linux with musl as the C library, built with zig and linked
# statically; its programs run on this machine. Needs zig (zig.cmake).
set(zig_target x86_64-linux-musl)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
