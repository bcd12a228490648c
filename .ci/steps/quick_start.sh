#!/usr/bin/env bash
# The README's quick start: a Release build in build/ whose tool prints 0110
# for -10, and whose whole test suite passes.
# needs: cmake make g++ libgtest-dev groff-base bash-builtins
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build
[ "$(./build/binary_digits -10)" = 0110 ] || { echo "the tool did not print 0110"; exit 1; }
ctest --test-dir build --no-tests=error --output-on-failure
