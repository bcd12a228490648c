# IBM Z (s390x), with musl as the C library, built with zig and linked
# statically; run under qemu-s390x (Debian's qemu-user). Needs zig (zig.cmake).
set(zig_target s390x-linux-musl)
set(zig_cpu z10) # zig knows no generic s390x processor
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
