# 32-bit ARM, soft-float (Debian's armel), built with Debian's g++-arm-linux-gnueabi and run under qemu-arm.
set(cross_triplet arm-linux-gnueabi)
set(qemu_arch arm)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
