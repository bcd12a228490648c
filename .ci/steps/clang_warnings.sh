#!/usr/bin/env bash
# The whole suite built by clang++ with warnings as errors (preset clang).
# needs: +quick_start clang
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
test_preset clang
