#!/usr/bin/env bash
# The other Linux architectures, built with Debian's cross compilers and run
# under qemu-user: the targets of the table whose step this is, each running
# what its "tests" say (the whole suite, or the tests that run the tool).
# Takes preset names to run only those.
# needs: +quick_start
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
test_step_targets "$@"
