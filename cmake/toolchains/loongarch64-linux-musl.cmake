# 64-bit LoongArch, with musl as the C library, built with zig and linked
# statically; run under qemu-loongarch64 (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target loongarch64-linux-musl)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR loongarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-loongarch64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
