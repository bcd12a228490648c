#!/usr/bin/env bash
# The whole suite for x86_64 with musl, built with zig and linked
# statically, run natively (preset musl). The other musl targets are built
# and checked in release_downloads.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
test_preset musl
