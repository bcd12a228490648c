#!/usr/bin/env bash
# The whole suite built by g++ in Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors (preset sanitize).
# needs: +quick_start
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
test_preset sanitize
