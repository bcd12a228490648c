#!/usr/bin/env bash
# A build that cannot find GoogleTest still builds the tool, and its test run
# fails with a message naming GoogleTest instead of passing on what is left.
# needs: +quick_start
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
build="build-no-googletest"
cmake -S . -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DBINARY_DIGITS_GOOGLETEST_SOURCE=/nonexistent | grep 'GoogleTest not found'
cmake --build "$build"
[ "$("$build/binary_digits" -10)" = 0110 ] || { echo "the tool did not print 0110"; exit 1; }
if out=$(ctest --test-dir "$build" --output-on-failure 2>&1); then
    echo "ctest passed without GoogleTest"
    exit 1
fi
grep -q 'GoogleTest was not found' <<<"$out" || { echo "$out"; exit 1; }
echo "without GoogleTest: the tool builds, and ctest fails naming GoogleTest"
