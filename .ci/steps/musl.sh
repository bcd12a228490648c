#!/usr/bin/env bash
# The whole suite for x86_64 with musl, built with zig and linked
# statically, run natively (preset musl). The other musl targets are built
# and checked in release_downloads. Then the libraries check of a build
# configured with the toolchain file alone, as for any cross target: zig
# links statically by itself, and the check takes the tool for what the
# file is, not for what BINARY_DIGITS_STATIC says.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
test_preset musl
build="build-musl-toolchain-only"
cmake -S . -B "$build" --toolchain cmake/toolchains/x86_64-linux-musl.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target binary_digits needs_libstdcxx
ctest --test-dir "$build" -L libraries --output-on-failure
