#!/usr/bin/env bash
# REUSE: `reuse lint` finds the copyright and the licence of every tracked
# file (.reuse/dep5) and each licence's text in LICENSES/; and
# LICENSES/MIT.txt is LICENSE, which the downloads and packages carry.
# needs: git reuse
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
cmp LICENSE LICENSES/MIT.txt || { echo "LICENSES/MIT.txt is not LICENSE"; exit 1; }
reuse lint
