# 64-bit RISC-V, with musl as the C library, built with zig and linked
# statically; run under qemu-riscv64 (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target riscv64-linux-musl)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
