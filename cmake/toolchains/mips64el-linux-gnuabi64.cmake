# 64-bit MIPS, little-endian, built with Debian's g++-mips64el-linux-gnuabi64 and run under qemu-mips64el.
set(cross_triplet mips64el-linux-gnuabi64)
set(qemu_arch mips64el)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
