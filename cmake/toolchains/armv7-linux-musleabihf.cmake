# 32-bit ARMv7 with hardware floating point, with musl as the C library,
# built with zig and linked statically; run under qemu-arm (Debian's
# qemu-user). It asks for what Debian's armhf requires, ARMv7-A with
# VFPv3-D16 and neither NEON nor the upper 16 double registers (zig's
# default has both, and such a tool dies with SIGILL on a Tegra 2), and runs
# as a Cortex-A9 without NEON, where a NEON instruction fails. Needs zig
# (zig.cmake).
set(zig_target arm-linux-musleabihf)
set(zig_cpu generic+v7a+vfp3d16-neon-d32)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu cortex-a9,neon=off)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
