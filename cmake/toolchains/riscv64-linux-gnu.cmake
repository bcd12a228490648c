# 64-bit RISC-V, built with Debian's g++-riscv64-linux-gnu and run under qemu-riscv64.
set(cross_triplet riscv64-linux-gnu)
set(qemu_arch riscv64)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
