#!/usr/bin/env bash
# Builds the tool and its GoogleTest programs for each WebAssembly target of
# the table and runs them under Node.js's WASI
# (cmake/runners/wasi_run.sh); then runs the native command-line tests
# (built here in build/) against the .wasm through the same runner.
# needs: +quick_start
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
cmake -S . -B build >/dev/null
cmake --build build --target command_line_test
while read -r preset tests; do
    test_target "$preset" "$tests"
    # BINARY_DIGITS_LAUNCHER takes blank-separated words, and the path of
    # the checkout may hold a blank: the runner is found on the search path
    # instead.
    PATH="$PWD/cmake/runners:$PATH" BINARY_DIGITS_TOOL="$PWD/build-$preset/binary_digits.wasm" \
        BINARY_DIGITS_LAUNCHER="wasi_run.sh node" build/tests/command_line_test --gtest_brief=1
done < <(step_targets)
