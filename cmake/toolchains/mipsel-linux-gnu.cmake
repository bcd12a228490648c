# 32-bit MIPS, little-endian, built with Debian's g++-mipsel-linux-gnu and run under qemu-mipsel.
set(cross_triplet mipsel-linux-gnu)
set(qemu_arch mipsel)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
