# 64-bit ARM, with musl as the C library, built with zig and linked
# statically; run under qemu-aarch64 (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target aarch64-linux-musl)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
