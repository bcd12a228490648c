# Motorola 68000 family, big-endian with 2-byte alignment and an FPU that
# computes in 80 bits (as the x87 does), built with Debian's
# g++-m68k-linux-gnu and run under qemu-m68k.
set(cross_triplet m68k-linux-gnu)
set(qemu_arch m68k)
set(CMAKE_SYSTEM_PROCESSOR m68k)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
