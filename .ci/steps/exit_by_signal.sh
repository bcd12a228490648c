#!/usr/bin/env bash
# The command-line tests tell an end by a signal from an exit status: the
# tool ended by SIGPIPE passes the broken-pipe test when started through a
# launcher that hands on how it ended (exec), and fails it through one that
# exits with the shell's 141 instead.
# needs: +quick_start
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S . -B build >/dev/null
cmake --build build --target command_line_test >/dev/null
printf '#!/bin/sh\nexec "$@"\n' >"$work/faithful"
printf '#!/bin/sh\n"$@"\nexit $?\n' >"$work/folding"
chmod +x "$work/faithful" "$work/folding"
run_closed_pipe_test() {
    BINARY_DIGITS_TOOL=$PWD/build/binary_digits BINARY_DIGITS_LAUNCHER=$1 \
        build/tests/command_line_test --gtest_filter='closed_pipe.*' >"$work/log" 2>&1
}
run_closed_pipe_test "$work/faithful" || { cat "$work/log"; echo "failed through exec"; exit 1; }
echo "through exec: passed"
if run_closed_pipe_test "$work/folding"; then
    cat "$work/log"
    echo "an exit with status 141 passed for an end by SIGPIPE"
    exit 1
fi
grep -m1 'exit status 141' "$work/log"
echo "through a launcher that exits with 141: failed, as it must"
