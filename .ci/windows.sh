#!/usr/bin/env bash
# Builds binary_digits.exe with mingw-w64 and, under wine: runs its unit and
# model tests, and runs the command-line cases of the README build's
# command_line_test against it. Then checks its DLLs and makes the ZIP.
set -euo pipefail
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
ctest --preset windows -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" | tail -n 3

BINARY_DIGITS_TOOL="$PWD/build-windows/binary_digits.exe" \
    BINARY_DIGITS_LAUNCHER="env LC_ALL=C.UTF-8 $wine" build/tests/command_line_test --gtest_brief=1

x86_64-w64-mingw32-objdump -p build-windows/binary_digits.exe | grep 'DLL Name'
(cd build-windows && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
zip=build-windows/binary_digits-$version-win64.zip
listing=$(cmake -E tar tf "$zip")
echo "$listing"
for file in binary_digits.exe README.md LICENSE; do
    grep -qx "binary_digits-$version-win64/$file" <<<"$listing" || { echo "ZIP lacks $file"; exit 1; }
done
