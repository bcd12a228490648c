# Shared part of the Debian cross toolchains: the including file sets
# cross_triplet (Debian's GNU triplet), qemu_arch (the qemu-user program's
# suffix) and CMAKE_SYSTEM_PROCESSOR.
# Needs the packages g++-<triplet> and qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)

# Libraries and headers come from the target's root only; programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs the target's programs (tests, and the tool in them) on this machine.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_arch} -L /usr/${cross_triplet})
