#!/usr/bin/env bash
# Start-up cost of binary_digits for its longest answer: the dynamic, the
# static and the musl builds, against a C program that does nothing, linked
# dynamically by the same compiler family, and against the same no-op linked
# statically with musl (musl-gcc -static), the cheapest process to start:
#   - instructions executed, counted by callgrind (when valgrind is present);
#   - median of the per-pair wall-time ratios over alternating runs.
# Usage: bench/startup.sh          (RUNS=400, CC=gcc and CXX=g++ by default)
# Each compiler gets build folders of its own (build-bench-g++, ...). The
# musl build needs zig (cmake/toolchains/zig.cmake), the musl no-op musl-gcc
# (Debian: musl-tools); without them their rows are left out, saying so.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-400}
export CC=${CC:-gcc} CXX=${CXX:-g++}
build=${BUILD_DIR:-$root/build-bench-${CXX##*/}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arg=9223372036854775807

# build DIR OPTIONS...: a Release build of the tool alone.
build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBINARY_DIGITS_TESTS=OFF "$@" >/dev/null &&
        cmake --build "$dir" --target binary_digits >/dev/null
}
build "$build" -DBINARY_DIGITS_STATIC=OFF
build "$build-static" -DBINARY_DIGITS_STATIC=ON
musl_tool=
if build "$root/build-bench-musl" -DBINARY_DIGITS_STATIC=ON \
    --toolchain "$root/cmake/toolchains/x86_64-linux-musl.cmake" 2>/dev/null; then
    musl_tool=$root/build-bench-musl/binary_digits
fi

printf 'int main(void) { return 0; }\n' >"$work/noop.c"
"$CC" -O2 "$work/noop.c" -o "$work/noop"
"$CC" -O2 "$root/bench/pair_timer.c" -o "$work/pair_timer"
musl_noop=
if command -v musl-gcc >/dev/null 2>&1; then
    musl-gcc -static -O2 "$work/noop.c" -o "$work/noop-musl-static"
    musl_noop=$work/noop-musl-static
fi

status=0
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b / a }'; }
# row NAME BASELINE TOOL RATIO LIMIT: one line of the table; a ratio over
# its limit (unless the limit is -) makes the script fail.
row() {
    local verdict=within
    if [ "$5" = - ]; then
        verdict=
    elif ! awk -v r="$4" -v l="$5" 'BEGIN { exit !(r <= l) }'; then
        verdict=OVER
        status=1
    fi
    printf '%-56s %14s %14s %8s %7s  %s\n' "$1" "$2" "$3" "$4" "$5" "$verdict"
}
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected/ { print $NF }'
}

# measure LABEL BASELINE TOOL INSTRUCTION_LIMIT TIME_LIMIT
measure() {
    if command -v valgrind >/dev/null 2>&1; then
        local base_ir tool_ir
        base_ir=$(count "$2")
        tool_ir=$(count "$3" "$arg")
        row "instructions, $1" "$base_ir" "$tool_ir" "$(ratio "$base_ir" "$tool_ir")" "$4"
    else
        echo "instructions, $1: valgrind not found, not counted"
    fi
    local base_us tool_us r
    # "baseline B us, command C us, ratio R (medians of N pairs)"
    read -r _ base_us _ _ tool_us _ _ r _ < <("$work/pair_timer" "$runs" "$2" -- "$3" "$arg")
    row "median wall time, $1" "$base_us us" "$tool_us us" "$r" "$5"
}

printf '%-56s %14s %14s %8s %7s\n' "" "no-op program" "binary_digits" "ratio" "limit"
measure "dynamic" "$work/noop" "$build/binary_digits" 1.40 1.15
measure "static" "$work/noop" "$build-static/binary_digits" 0.9 1.0
if [ -n "$musl_tool" ]; then
    # No wall-time limit here: what a static program gains over the dynamic
    # no-op is bounded by the static musl no-op, whose own ratio moves from
    # machine to machine; the limit is against that no-op, below.
    measure "musl" "$work/noop" "$musl_tool" 0.5 -
else
    echo "musl: the musl build needs zig (see cmake/toolchains/zig.cmake), not measured"
fi
# The same builds against the cheapest process to start; only the musl
# build has a limit there.
if [ -n "$musl_noop" ]; then
    against=", against the static musl no-op"
    measure "dynamic$against" "$musl_noop" "$build/binary_digits" - -
    measure "static$against" "$musl_noop" "$build-static/binary_digits" - -
    if [ -n "$musl_tool" ]; then
        measure "musl$against" "$musl_noop" "$musl_tool" - 1.25
    fi
else
    echo "against the static musl no-op: musl-gcc not found (Debian: musl-tools)"
fi
echo "($runs alternating pairs; wall-time ratio is the median of per-pair ratios)"
exit $status
