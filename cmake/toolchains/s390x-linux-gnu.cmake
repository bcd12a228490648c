# IBM Z, big-endian, built with Debian's g++-s390x-linux-gnu and run under qemu-s390x.
set(cross_triplet s390x-linux-gnu)
set(qemu_arch s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
