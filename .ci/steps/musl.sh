#!/usr/bin/env bash
# The targets of the table built with zig for musl and linked statically
# whose step this is, each running what its "tests" say. The others with a
# download are built in release_downloads and checked in download_checks.
# With the first of them, the libraries check of a build configured with
# its toolchain file alone, as for any cross target: zig links statically
# by itself, and the check takes the tool for what the file is, not for
# what BINARY_DIGITS_STATIC says. Takes preset names to run only those.
# needs: +quick_start
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
test_step_targets "$@"
read -r preset _ < <(step_targets)
[ $# -eq 0 ] || [[ " $* " == *" $preset "* ]] || exit 0
toolchain=$(target_field "$preset" toolchain)
build="build-$preset-toolchain-only"
cmake -S . -B "$build" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target binary_digits needs_libstdcxx
ctest --test-dir "$build" -L libraries --output-on-failure
