# 64-bit ARM, built with Debian's g++-aarch64-linux-gnu and run under qemu-aarch64.
set(cross_triplet aarch64-linux-gnu)
set(qemu_arch aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
