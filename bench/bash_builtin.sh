#!/usr/bin/env bash
# Cost per call in a bash loop of the builtin's -v form, against printf -v
# (bash's own cheapest way to set a variable from a number) and against the
# static tool in x=$(...), the cheapest process: one bash process runs all
# three over the same mixed values, in interleaved rounds, and prints the
# median of the rounds' microseconds per call, and the median of each
# round's ratio, which a machine that speeds up or slows down between
# rounds moves less.
# Usage: bench/bash_builtin.sh     (ROUNDS=7, CALLS=1000 for the in-shell ways)
# Builds in build-bench-builtin (the builtin) and build-bench-musl (the
# static-pie musl tool, with zig; without zig, the static g++ tool in
# build-bench-builtin-static, saying so). Exits non-zero when -v costs more
# than 1.25 times printf -v, or the static tool less than 100 times -v.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${ROUNDS:-7}
calls=${CALLS:-1000}
# Each process costs some 700 µs: fewer calls keep a round short.
process_calls=$((calls / 5))

build() {
    local dir=$1 target=$2
    shift 2
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBINARY_DIGITS_TESTS=OFF "$@" >/dev/null &&
        cmake --build "$dir" --target "$target" >/dev/null
}
build "$root/build-bench-builtin" binary_digits_bash_builtin
builtin_file=$root/build-bench-builtin/bash/binary_digits
if build "$root/build-bench-musl" binary_digits -DBINARY_DIGITS_STATIC=ON \
    --toolchain "$root/cmake/toolchains/x86_64-linux-musl.cmake" 2>/dev/null; then
    tool=$root/build-bench-musl/binary_digits
    tool_name="the static musl tool"
else
    echo "zig not found: the static tool is g++'s, not musl's"
    build "$root/build-bench-builtin-static" binary_digits -DBINARY_DIGITS_STATIC=ON
    tool=$root/build-bench-builtin-static/binary_digits
    tool_name="the static g++ tool"
fi

# The rest runs in one bash, which loads the builtin once.
exec bash -s -- "$builtin_file" "$tool" "$tool_name" "$rounds" "$calls" "$process_calls" <<'BENCH'
set -euo pipefail
builtin_file=$1 tool=$2 tool_name=$3 rounds=$4 calls=$5 process_calls=$6
enable -f "$builtin_file" binary_digits

# Mixed values, the same in every run: every length from 1 to 64 digits,
# both signs.
RANDOM=20261221
values=()
for ((i = 0; i < calls; i++)); do
    bits=$(((RANDOM << 49) ^ (RANDOM << 34) ^ (RANDOM << 19) ^ (RANDOM << 4) ^ RANDOM))
    value=$((bits >> (RANDOM % 64)))
    ((RANDOM % 2)) && value=$((-value))
    values+=("$value")
done

now() { echo "${EPOCHREALTIME/./}"; }
# Each way, timed over its calls; prints microseconds per call.
way_printf() {
    local start v x
    start=$(now)
    for v in "${values[@]}"; do printf -v x %d "$v"; done
    echo $((($(now) - start) * 1000 / calls))
}
way_builtin() {
    local start v x
    start=$(now)
    for v in "${values[@]}"; do binary_digits -v x "$v"; done
    echo $((($(now) - start) * 1000 / calls))
}
way_tool() {
    local start v x
    start=$(now)
    for v in "${values[@]:0:process_calls}"; do x=$("$tool" "$v"); done
    echo $((($(now) - start) * 1000 / process_calls))
}

# Per-call times in nanoseconds, one per round, for each way.
for ((round = 0; round < rounds; round++)); do
    printf_ns+=("$(way_printf)")
    builtin_ns+=("$(way_builtin)")
    tool_ns+=("$(way_tool)")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# ratios A B: each round's B / A, for the rounds' times A and B.
ratios() {
    local -n a=$1 b=$2
    local i
    for i in "${!a[@]}"; do awk -v x="${a[i]}" -v y="${b[i]}" 'BEGIN { print y / x }'; done
}
us() { awk -v ns="$1" 'BEGIN { printf "%.1f us", ns / 1000 }'; }
mapfile -t builtin_to_printf < <(ratios printf_ns builtin_ns)
mapfile -t tool_to_builtin < <(ratios builtin_ns tool_ns)
over_printf=$(median "${builtin_to_printf[@]}")
under_tool=$(median "${tool_to_builtin[@]}")

status=0
printf '%-40s %10s  %s\n' "way ($calls values; medians of $rounds rounds)" "per call" \
    "ratio, the median of the rounds' ratios"
printf '%-40s %10s\n' "printf -v x %d \"\$v\"" "$(us "$(median "${printf_ns[@]}")")"
verdict=$(awk -v r="$over_printf" 'BEGIN { printf "%.2f x printf -v (limit 1.25)%s", r, (r <= 1.25 ? "" : " OVER") }')
[[ $verdict != *OVER ]] || status=1
printf '%-40s %10s  %s\n' "binary_digits -v x \"\$v\"" "$(us "$(median "${builtin_ns[@]}")")" "$verdict"
verdict=$(awk -v r="$under_tool" 'BEGIN { printf "%.0f x -v (at least 100)%s", r, (r >= 100 ? "" : " UNDER") }')
[[ $verdict != *UNDER ]] || status=1
printf '%-40s %10s  %s\n' "x=\$($tool_name \"\$v\")" "$(us "$(median "${tool_ns[@]}")")" "$verdict"
exit "$status"
BENCH
