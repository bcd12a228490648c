#!/bin/sh
# Runs a WASI program under Node.js (wasi_run.mjs), as the WebAssembly
# build's emulator: wasi_run.sh NODE [-0 NAME] PROGRAM.wasm [ARG...]
# Node ignores SIGPIPE, so where the program's write hit a broken pipe the
# runner says so with status 141, and this script then ends by SIGPIPE.
node=$1
shift
status=0
"$node" --no-warnings "$(dirname "$0")/wasi_run.mjs" "$@" || status=$?
if [ "$status" -eq 141 ]; then
    trap - PIPE
    kill -PIPE $$
fi
exit "$status"
