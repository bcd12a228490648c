#!/usr/bin/env bash
# Builds the tool and its GoogleTest programs for WebAssembly (wasm32-wasi)
# and runs them under Node.js's WASI (cmake/toolchains/wasi_run.sh); then
# runs the native command-line tests (built here in build/) against the
# .wasm through the same runner.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
cmake --preset wasm32-wasi >/dev/null
cmake --build --preset wasm32-wasi
ctest --preset wasm32-wasi -j "$CMAKE_BUILD_PARALLEL_LEVEL"

cmake -S . -B build >/dev/null
cmake --build build --target command_line_test
# BINARY_DIGITS_LAUNCHER takes blank-separated words, and the path of the
# checkout may hold a blank: the runner is found on the search path instead.
PATH="$PWD/cmake/toolchains:$PATH" BINARY_DIGITS_TOOL="$PWD/build-wasm32-wasi/binary_digits.wasm" \
    BINARY_DIGITS_LAUNCHER="wasi_run.sh node" build/tests/command_line_test --gtest_brief=1
