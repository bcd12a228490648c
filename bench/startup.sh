#!/usr/bin/env bash
# Start-up cost of binary_digits for its longest answer, dynamic and static,
# against a C program that does nothing (linked dynamically), built by the
# same compiler family:
#   - instructions executed, counted by callgrind (when valgrind is present);
#   - median of the per-pair wall-time ratios over alternating runs.
# Usage: bench/startup.sh          (RUNS=400, CC=gcc and CXX=g++ by default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-400}
export CC=${CC:-gcc} CXX=${CXX:-g++}
build=${BUILD_DIR:-$root/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arg=9223372036854775807

# build DIR OPTIONS...: a Release build of the tool alone.
build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
    cmake --build "$dir" --target binary_digits >/dev/null
}
build "$build" -DBINARY_DIGITS_STATIC=OFF
build "$build-static" -DBINARY_DIGITS_STATIC=ON

printf 'int main(void) { return 0; }\n' >"$work/noop.c"
"$CC" -O2 "$work/noop.c" -o "$work/noop"
"$CC" -O2 "$root/bench/pair_timer.c" -o "$work/pair_timer"

status=0
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b / a }'; }
# row NAME BASELINE TOOL RATIO LIMIT: one line of the table; a ratio over
# its limit makes the script fail.
row() {
    local verdict=within
    awk -v r="$4" -v l="$5" 'BEGIN { exit !(r <= l) }' || { verdict=OVER; status=1; }
    printf '%-26s %14s %14s %8s %7s  %s\n' "$1" "$2" "$3" "$4" "$5" "$verdict"
}
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected/ { print $NF }'
}

# measure LABEL TOOL INSTRUCTION_LIMIT TIME_LIMIT
measure() {
    if command -v valgrind >/dev/null 2>&1; then
        local base_ir tool_ir
        base_ir=$(count "$work/noop")
        tool_ir=$(count "$2" "$arg")
        row "instructions, $1" "$base_ir" "$tool_ir" "$(ratio "$base_ir" "$tool_ir")" "$3"
    else
        echo "instructions, $1: valgrind not found, not counted"
    fi
    local base_us tool_us r
    read -r base_us tool_us r < <("$work/pair_timer" "$runs" "$work/noop" -- "$2" "$arg")
    row "median wall time, $1" "$base_us us" "$tool_us us" "$r" "$4"
}

printf '%-26s %14s %14s %8s %7s\n' "" "no-op program" "binary_digits" "ratio" "limit"
measure dynamic "$build/binary_digits" 1.7 1.35
measure static "$build-static/binary_digits" 0.9 1.0
echo "($runs alternating pairs; wall-time ratio is the median of per-pair ratios)"
exit $status
