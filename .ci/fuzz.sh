#!/usr/bin/env bash
# Builds the differential fuzzer and runs it for a bounded effort from the
# seed corpus; any difference from the model, or a sanitizer report, fails.
set -euo pipefail
runs=${FUZZ_RUNS:-2000000}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-fuzz/fuzz/binary_digits_fuzz -runs="$runs" -seed=1 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" fuzz/corpus 2>&1 |
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)|argument|ERROR|SUMMARY'
