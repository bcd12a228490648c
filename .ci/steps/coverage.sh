#!/usr/bin/env bash
# Builds with g++ --coverage, runs the tests and prints gcovr's line and
# branch summary for app/ and conversion/; anything below 100% fails.
# needs: +quick_start gcovr
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
cmake --preset coverage >/dev/null
cmake --build --preset coverage
find build-coverage -name '*.gcda' -delete
ctest --preset coverage -j "$CMAKE_BUILD_PARALLEL_LEVEL"
gcovr_args=(--root . --filter 'app/' --filter 'conversion/'
    --exclude-unreachable-branches --exclude-throw-branches build-coverage)
gcovr "${gcovr_args[@]}" --fail-under-line 100
gcovr "${gcovr_args[@]}" --branches --fail-under-branch 100
