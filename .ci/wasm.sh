#!/usr/bin/env bash
# Builds the tool and its GoogleTest programs for WebAssembly (wasm32-wasi)
# and runs them under Node.js's WASI (cmake/toolchains/wasi_run.sh); then
# runs the native command-line tests (built here in build/) against the
# .wasm through the same runner.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset wasm32-wasi >/dev/null
cmake --build --preset wasm32-wasi
ctest --preset wasm32-wasi -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"

cmake -S . -B build >/dev/null
cmake --build build --target command_line_test
BINARY_DIGITS_TOOL="$PWD/build-wasm32-wasi/binary_digits.wasm" \
    BINARY_DIGITS_LAUNCHER="sh $PWD/cmake/toolchains/wasi_run.sh $(command -v node)" \
    build/tests/command_line_test --gtest_brief=1
