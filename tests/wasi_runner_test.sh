#!/usr/bin/env bash
# The WebAssembly build's runner (cmake/runners/wasi_run.sh) ends the run
# as a native program would end: where SIGPIPE is ignored, a write to a
# pipe without a reader gives the tool's status 2; past the file size limit
# SIGXFSZ ends it, or where that is ignored the write gives 2; a /dev/null
# open for writing takes the output (status 0); a closed output gives 2;
# and a TERM sent to the runner ends Node too, so that nothing is written
# afterwards.
#
# Usage: wasi_runner_test.sh RUNNER... TOOL.wasm
#   RUNNER: the words of the emulator (sh wasi_run.sh NODE).
set -uo pipefail

tool=${*: -1}
runner=("${@:1:$#-1}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Where SIGPIPE is ignored, the tool's failed write gives 2, not 141.
gone=$work/reader_gone
{
    trap '' PIPE
    until [ -e "$gone" ]; do sleep 0.01; done
    "${runner[@]}" "$tool" 10
} 2>"$work/errors" | {
    exec <&-
    : >"$gone"
    sleep 0.5
}
status=${PIPESTATUS[0]}
[ "$status" = 2 ] || fail "SIGPIPE ignored, no reader: status $status ($(cat "$work/errors"))"

# Past the file size limit SIGXFSZ ends it (153), unless it is ignored (2).
(ulimit -f 0 && "${runner[@]}" "$tool" 10 >"$work/limited") 2>/dev/null
status=$?
[ "$status" = 153 ] || fail "past the file size limit: status $status"
(ulimit -f 0 && trap '' XFSZ && "${runner[@]}" "$tool" 10 >"$work/limited") 2>/dev/null
status=$?
[ "$status" = 2 ] || fail "past the file size limit with SIGXFSZ ignored: status $status"

# /dev/null open for reading and writing, as service managers give it.
"${runner[@]}" "$tool" 10 1<>/dev/null
status=$?
[ "$status" = 0 ] || fail "output to /dev/null open for reading and writing: status $status"

"${runner[@]}" "$tool" 10 >&-
status=$?
[ "$status" = 2 ] || fail "output closed: status $status"

# TERM while Node starts (slowed down by a preloaded script, which says
# when it runs): the runner ends by it, and Node with it.
cat >"$work/slow.cjs" <<'JS'
require("fs").writeFileSync(process.env.STARTED, "");
Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 2000);
JS
STARTED=$work/started NODE_OPTIONS="--require $work/slow.cjs" \
    "${runner[@]}" "$tool" 10 >"$work/out" 2>"$work/term_errors" &
pid=$!
until [ -e "$work/started" ]; do sleep 0.01; done
kill -TERM "$pid"
wait "$pid" 2>/dev/null
status=$?
sleep 2.5
{ [ "$status" = 143 ] && [ ! -s "$work/out" ] && [ ! -s "$work/term_errors" ]; } ||
    fail "TERM: status $status, and afterwards the run wrote '$(cat "$work/out")'" \
        "and '$(cat "$work/term_errors")'"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "the runner ends each run as a native program would"
