# 32-bit ARMv6 with VFP (hard float), the ARM1176JZF-S of the first
# Raspberry Pis (1, Zero, Zero W), with musl as the C library, built with zig
# and linked statically; run under qemu-arm as that processor, which has
# nothing of ARMv7, so that an ARMv7 instruction fails there. Needs zig
# (zig.cmake).
set(zig_target arm-linux-musleabihf)
set(zig_cpu arm1176jzf_s)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv6)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
