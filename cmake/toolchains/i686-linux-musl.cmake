# 32-bit x86 (i686), with musl as the C library, built with zig and linked
# statically; run under qemu-i386 (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target x86-linux-musl)
set(zig_cpu i686) # no SSE2 asked of the processor, as i686 promises
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
