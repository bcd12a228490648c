# 32-bit ARMv7 with hardware floating point, with musl as the C library,
# built with zig and linked statically; run under qemu-arm (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target arm-linux-musleabihf)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
