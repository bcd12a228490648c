#!/bin/sh
# Runs a WASI program under Node.js (wasi_run.mjs), as the WebAssembly
# build's emulator: wasi_run.sh NODE [-0 NAME] PROGRAM.wasm [ARG...]
# It ends as the program would end as a native one:
# - Node ignores SIGPIPE and SIGXFSZ, so where a write of the program hit a
#   broken pipe or the file size limit, the runner says so with status 141
#   or 153, and this script then ends by that signal; but where the signal
#   was ignored when this script started, the failed write gives the
#   program's own status, as it would natively.
# - A standard output that was closed when this script started stays
#   closed for the program (Node would put /dev/null there), while one that
#   is /dev/null open for writing takes the program's output.
# - HUP, INT or TERM sent to this script goes to Node too, and this script
#   then ends by it, so that nothing writes after the run was ended.
node=$1
shift
options=
# The mask of ignored signals (Linux): signal N is bit N - 1, SIGPIPE 13
# and SIGXFSZ 25.
ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$$/status" 2>/dev/null)
if [ -n "$ignored" ] && [ $((0x$ignored & 0x1000)) -ne 0 ]; then
    options="$options --sigpipe-ignored"
fi
if [ -n "$ignored" ] && [ $((0x$ignored & 0x1000000)) -ne 0 ]; then
    options="$options --sigxfsz-ignored"
fi
if ! { true 9>&1; } 2>/dev/null; then
    options="$options --stdout-closed"
fi

# Node runs in the background, so that this script can pass signals on; its
# standard input is this script's, which a background command would not get.
exec 3<&0
# shellcheck disable=SC2086 # options holds words of this script's own
"$node" --no-warnings "$(dirname "$0")/wasi_run.mjs" $options "$@" <&3 3<&- &
child=$!
exec 3<&-
for signal in HUP INT TERM; do
    # shellcheck disable=SC2064 # the signal and the child are known now
    trap "kill -$signal $child 2>/dev/null" "$signal"
done
# wait returns early when a trapped signal arrives; Node's status comes
# once it has ended.
status=0
wait "$child" 2>/dev/null || status=$?
while kill -0 "$child" 2>/dev/null; do
    status=0
    wait "$child" 2>/dev/null || status=$?
done
# A status above 128 is Node ended by that signal, or the runner's 141 or
# 153 for a broken pipe or the file size limit: this script ends by the
# same signal.
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    signal=$((status - 128))
    trap - "$signal"
    kill -"$signal" $$
fi
exit "$status"
