# 32-bit x86, built with Debian's g++-i686-linux-gnu and run under qemu-i386.
set(cross_triplet i686-linux-gnu)
set(qemu_arch i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
