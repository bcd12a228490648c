#!/usr/bin/env bash
# The whole suite against the tool linked statically with glibc (preset
# static).
# needs: +quick_start
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
test_preset static
