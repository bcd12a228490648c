#!/usr/bin/env bash
# Builds binary_digits.exe with mingw-w64 and, under wine: runs its unit and
# model tests, and runs the command-line cases of a native command_line_test
# (built here in build/) against it. Then checks its DLLs and makes the ZIP.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
# The wine64 that the toolchain file found; wineserver lies beside it.
wine=$(sed -n 's/^BINARY_DIGITS_WINE64:FILEPATH=//p' build-windows/CMakeCache.txt)
export WINEDEBUG=-all WINEPREFIX="$PWD/build-windows/wine-prefix"
mkdir -p "$WINEPREFIX"
# One wine server and its services for the whole step (ctest starts wine
# to list each program's tests and to run them), started away from the
# tests' pipes, which they would otherwise hold open.
"$(dirname "$wine")/wineserver" -p </dev/null >/dev/null 2>&1
trap '"$(dirname "$wine")/wineserver" -k || true' EXIT
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true

cmake --build --preset windows
ctest --preset windows -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"

cmake -S . -B build >/dev/null
cmake --build build --target command_line_test
BINARY_DIGITS_TOOL="$PWD/build-windows/binary_digits.exe" \
    BINARY_DIGITS_LAUNCHER="env LC_ALL=C.UTF-8 $wine" build/tests/command_line_test --gtest_brief=1

x86_64-w64-mingw32-objdump -p build-windows/binary_digits.exe | grep 'DLL Name'
rm -f build-windows/*.zip
(cd build-windows && cpack -G ZIP >/dev/null)
zip=$(echo build-windows/binary_digits-*-win64.zip)
listing=$(cmake -E tar tf "$zip")
echo "$listing"
top=$(basename "$zip" .zip)
for file in binary_digits.exe README.txt LICENSE; do
    grep -qx "$top/$file" <<<"$listing" || { echo "ZIP lacks $file"; exit 1; }
done
