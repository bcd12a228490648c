#!/usr/bin/env bash
# The README's quick start: a Release build in build/ whose tool prints 0110
# for -10, and whose whole test suite passes; in CI under fr_FR.UTF-8
# (.ci/CMakeLists.txt), where readelf must speak French, so that the tests
# that read its output show they read it in any language.
# needs: cmake make g++ libgtest-dev groff-base bash-builtins locales-all
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
if [[ ${LC_ALL-} == fr_* ]] && ! readelf --help | grep '^Afficher' >/dev/null; then
    echo "readelf does not speak French under LC_ALL=$LC_ALL (locales-all)"
    exit 1
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build
[ "$(./build/binary_digits -10)" = 0110 ] || { echo "the tool did not print 0110"; exit 1; }
ctest --test-dir build --no-tests=error --output-on-failure
