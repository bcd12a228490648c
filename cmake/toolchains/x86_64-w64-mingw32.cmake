# 64-bit Windows, built with Debian's g++-mingw-w64-x86-64-posix and run
# under wine (Debian's wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under wine (Debian's wine64, which it puts outside the search
# path), through cmake/runners/wine_run.sh: one wine server for a test run, the wine prefix
# in the build tree unless WINEPREFIX names one, and wine's own diagnostics
# off. Without wine the tool and the tests still build (tests/CMakeLists.txt
# says that they cannot run).
find_program(BINARY_DIGITS_WINE64 wine64 PATHS /usr/lib/wine)
if(BINARY_DIGITS_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/../runners/wine_run.sh
        ${BINARY_DIGITS_WINE64} ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
