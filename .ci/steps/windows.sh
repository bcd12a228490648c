#!/usr/bin/env bash
# Builds binary_digits.exe and its tests with mingw-w64 and runs them all
# under wine: the command-line tests as a Windows program that starts the
# tool as Windows programs do. Then checks the DLLs and makes the ZIP.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
cmake --preset windows >/dev/null
cmake --build --preset windows
# The preset's wine launcher keeps one wine server for the run; it is
# stopped at the end rather than left to linger.
wine=$(sed -n 's/^BINARY_DIGITS_WINE64:FILEPATH=//p' build-windows/CMakeCache.txt)
posix=$(mktemp -d)
trap 'rm -rf "$posix"; WINEPREFIX="$PWD/build-windows/wine-prefix" "$(dirname "$wine")/wineserver" -k || true' EXIT
ctest --preset windows -j "$CMAKE_BUILD_PARALLEL_LEVEL"

LC_ALL=C x86_64-w64-mingw32-objdump -p build-windows/binary_digits.exe | grep 'DLL Name'
rm -f build-windows/*.zip
(cd build-windows && cpack -G ZIP >/dev/null)
zip=$(echo build-windows/binary_digits-*-win64.zip)
listing=$(cmake -E tar tf "$zip")
echo "$listing"
top=$(basename "$zip" .zip)
for file in binary_digits.exe README.txt LICENSE; do
    grep -qx "$top/$file" <<<"$listing" || { echo "ZIP lacks $file"; exit 1; }
done

# No test program built for Windows may use a POSIX header, function or
# constant (MSVC has none of them): the tests build with those headers made
# to fail, and with a forced include that first includes the headers MinGW
# shares with Windows and then poisons the POSIX names that MinGW defines
# and MSVC does not (GoogleTest's own sources, built with it, use none of
# them), so that any later use is an error.
mkdir -p "$posix/sys"
for header in unistd.h spawn.h poll.h sys/wait.h; do
    echo "#error \"$header is POSIX; a Windows build must not use it\"" >"$posix/$header"
done
cat >"$posix/poison_posix.h" <<'HEADER'
#ifdef __cplusplus
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#endif
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#undef F_OK
#undef R_OK
#undef W_OK
#undef X_OK
#pragma GCC poison F_OK R_OK W_OK X_OK access fork waitpid kill sigaction
#pragma GCC poison setenv unsetenv strcasecmp
HEADER
cmake -S . -B build-windows-no-posix --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-I$posix -include $posix/poison_posix.h" >/dev/null
cmake --build build-windows-no-posix --target conversion_test model_test command_line_test \
    binary_digits_unbuffered
echo "the Windows test programs build without POSIX headers, functions or constants"
