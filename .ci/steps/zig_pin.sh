#!/usr/bin/env bash
# The pinned zig is checked each time: cmake/toolchains/zig/install.sh replaces a
# stand-in at the cache path with the pinned zig (its version and SHA-256),
# and a preset refuses a zig of another version found on the search path,
# naming the version it needs, while one named with -DBINARY_DIGITS_ZIG is
# taken.
# needs: cmake zig
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\necho 0.11.0\n' >"$work/bin/zig"
chmod +x "$work/bin/zig"

# A stand-in where the installer puts zig (in a copy of the user's
# installation, so that only the installer's own run downloads): installed
# again, and checked.
installed=$(cmake/toolchains/zig/install.sh)
home=${installed%/node_modules/*}
mkdir -p "$work/cache/binary_digits"
cp -R "$home" "$work/cache/binary_digits/"
zig=$work/cache/binary_digits/$(basename "$home")/${installed#"$home"/}
cp "$work/bin/zig" "$zig"
zig=$(XDG_CACHE_HOME="$work/cache" cmake/toolchains/zig/install.sh 2>"$work/install.log")
cat "$work/install.log"
grep -q 'not 0\|SHA-256' "$work/install.log" || { echo "the installer did not notice the stand-in"; exit 1; }
sha256sum -c --status <(sed "s|  zig\$|  $zig|" cmake/toolchains/zig/zig.sha256) ||
    { echo "the installer left something else than the pinned zig"; exit 1; }
echo "the installer replaced the stand-in"

# A stand-in on the search path, with no zig in the cache.
if out=$(XDG_CACHE_HOME="$work/empty" PATH="$work/bin:$PATH" \
    cmake --preset musl -B "$work/refused" -DBINARY_DIGITS_TESTS=OFF 2>&1); then
    echo "configured with a zig of another version"
    exit 1
fi
grep -A3 'This build needs zig' <<<"$out"
# Named explicitly, it is the builder's choice: configure does not refuse it
# (its compiler checks then fail, as this stand-in compiles nothing).
out=$(XDG_CACHE_HOME="$work/empty" cmake --preset musl -B "$work/named" \
    -DBINARY_DIGITS_TESTS=OFF -DBINARY_DIGITS_ZIG="$work/bin/zig" 2>&1 || true)
if grep -q 'This build needs zig' <<<"$out"; then
    echo "a zig named with -DBINARY_DIGITS_ZIG was refused"
    exit 1
fi
echo "a zig named with -DBINARY_DIGITS_ZIG is taken as it is"
