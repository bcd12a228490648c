#!/usr/bin/env bash
# Builds the differential fuzzer and runs it for a bounded effort from the
# seed corpus; any difference from the model, or a sanitizer report, fails.
# A finding is kept in build-fuzz/findings/ and printed, escaped, before the
# step fails.
# needs: cmake clang libclang-rt-dev
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
runs=${FUZZ_RUNS:-2000000}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings="build-fuzz/findings"
corpus="build-fuzz/corpus"
rm -rf "$findings" "$corpus"
mkdir -p "$findings" "$corpus"
if ! build-fuzz/fuzz/binary_digits_fuzz -runs="$runs" -seed=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" fuzz/corpus; then
    for finding in "$findings"/*; do
        [ -e "$finding" ] || continue
        printf 'finding %s, as bytes: ' "$finding"
        od -An -c "$finding" | tr -s ' \n' ' '
        echo
    done
    exit 1
fi
