# 64-bit little-endian POWER, with musl as the C library, built with zig and linked
# statically; run under qemu-ppc64le (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target powerpc64le-linux-musl)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
# zig hands clang -mred-zone, which clang leaves unused for this target and
# says so: that warning made every check of a hardening flag fail (they
# count a flag taken with a warning as not taken), and the tool went
# without the stack protector and stack clash protection.
string(APPEND CMAKE_C_FLAGS_INIT " -Wno-unused-command-line-argument")
string(APPEND CMAKE_CXX_FLAGS_INIT " -Wno-unused-command-line-argument")
