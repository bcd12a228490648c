# 32-bit ARM, hard-float, built with Debian's g++-arm-linux-gnueabihf and run under qemu-arm.
set(cross_triplet arm-linux-gnueabihf)
set(qemu_arch arm)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
