#!/usr/bin/env bash
# Two default (RelWithDebInfo) builds of two clones of HEAD at different
# paths, each into a build folder outside its sources at a different path:
# the tools, debug information and all, must be the same bytes.
# needs: +quick_start git
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# build SOURCE BUILD
build() {
    git clone -q . "$1"
    cmake -S "$1" -B "$2" -DBINARY_DIGITS_TESTS=OFF >/dev/null
    cmake --build "$2" >/dev/null
}
build "$work/one/binary_digits" "$work/one-build"
build "$work/second/clone/src" "$work/elsewhere/entirely/build"
sums=$(sha256sum "$work/one-build/binary_digits" "$work/elsewhere/entirely/build/binary_digits")
echo "$sums"
[ "$(awk '{ print $1 }' <<<"$sums" | sort -u | wc -l)" -eq 1 ] ||
    { echo "two builds outside their sources differ"; exit 1; }
LC_ALL=C readelf --debug-dump=info "$work/one-build/binary_digits" | grep -c DW_TAG_compile_unit |
    xargs echo "compile units with debug information:"
