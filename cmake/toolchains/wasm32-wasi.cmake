# WebAssembly with WASI (wasm32-wasi), built with Debian's default clang and
# lld (clang 14 on Debian 12, 19 on Debian 13) and its WebAssembly libraries
# (wasi-libc, libc++-dev-wasm32, libclang-rt-dev-wasm32), archived with
# llvm-ar (Debian's llvm: GNU ar makes no index that wasm-ld reads), and run
# under Node.js's WASI (cmake/runners/wasi_run.sh), Debian 12's Node 18 or
# later. CMake 3.25 knows no WASI platform: wasi/Platform/WASI.cmake is it;
# later versions have one of their own, which names programs without .wasm,
# so the same file is read again after it, as the rules' override.
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/wasi)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/wasi/Platform/WASI.cmake)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
find_program(BINARY_DIGITS_CLANG NAMES clang REQUIRED)
find_program(BINARY_DIGITS_CLANGXX NAMES clang++ REQUIRED)
set(CMAKE_C_COMPILER ${BINARY_DIGITS_CLANG})
set(CMAKE_CXX_COMPILER ${BINARY_DIGITS_CLANGXX})
find_program(CMAKE_AR NAMES llvm-ar REQUIRED)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
# No exceptions in WebAssembly here (libc++ for wasm32 is built without).
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(BINARY_DIGITS_NODE node)
if(BINARY_DIGITS_NODE)
    set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/../runners/wasi_run.sh ${BINARY_DIGITS_NODE})
endif()
