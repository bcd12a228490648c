# 64-bit POWER, little-endian, built with Debian's g++-powerpc64le-linux-gnu and run under qemu-ppc64le.
set(cross_triplet powerpc64le-linux-gnu)
set(qemu_arch ppc64le)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
