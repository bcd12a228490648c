# 32-bit PowerPC, big-endian, built with Debian's g++-powerpc-linux-gnu and
# run under qemu-ppc.
set(cross_triplet powerpc-linux-gnu)
set(qemu_arch ppc)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
