#!/bin/sh
# Runs a Windows program under wine64, as the Windows build's emulator.
# Usage: wine_run.sh WINE64 PREFIX PROGRAM [ARG...]
# The wine prefix is WINEPREFIX where it is set, else PREFIX (the build
# tree's). Wine's own diagnostics are off. One wine server, with wine's
# services, serves the whole test run: it stays a minute after the last
# program ends. Both are started with none of the caller's standard
# streams, which they would otherwise hold open for as long as they run (and
# a test that reads its child's output would wait for them).
set -eu
wine=$1
WINEPREFIX=${WINEPREFIX:-$2}
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
shift 2
mkdir -p "$WINEPREFIX"
# A server already running for the prefix makes this one end at once.
"${wine%/*}/wineserver" -p60 </dev/null >/dev/null 2>&1 || true
# The first program sets the prefix up and starts the services; a program
# that is already running leaves them as they are.
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"
