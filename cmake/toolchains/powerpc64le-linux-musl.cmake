# 64-bit little-endian POWER, with musl as the C library, built with zig and linked
# statically; run under qemu-ppc64le (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target powerpc64le-linux-musl)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
