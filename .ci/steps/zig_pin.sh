#!/usr/bin/env bash
# The pinned zig is checked each time: cmake/toolchains/zig/install.sh
# replaces a package whose lib/ has one file changed (musl's version.h), and
# a stand-in at the cache path, with the pinned zig (its version, its
# SHA-256, and the manifest of every file); and a preset of a target built
# with zig refuses a zig of another version found on the search path,
# naming the version it needs, while one named with -DBINARY_DIGITS_ZIG is
# taken.
# needs: cmake zig
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\necho 0.11.0\n' >"$work/bin/zig"
chmod +x "$work/bin/zig"

# A copy of the user's installation (so that only the installer's own runs
# download), changed under lib/ and then at the program: each time the
# installer notices, installs it again, and the copy is the pinned package.
installed=$(cmake/toolchains/zig/install.sh)
home=${installed%/node_modules/*}
mkdir -p "$work/cache/binary_digits"
cp -R "$home" "$work/cache/binary_digits/"
zig=$work/cache/binary_digits/$(basename "$home")/${installed#"$home"/}
version_h=$(dirname "$zig")/lib/libc/musl/src/internal/version.h
for change in lib program; do
    if [ "$change" = lib ]; then
        sed -i 's/#define VERSION ".*"/#define VERSION "9.9.9"/' "$version_h"
    else
        cp "$work/bin/zig" "$zig"
    fi
    zig=$(XDG_CACHE_HOME="$work/cache" cmake/toolchains/zig/install.sh 2>"$work/install.log")
    cat "$work/install.log"
    grep -q 'not 0\|SHA-256\|not the pinned' "$work/install.log" ||
        { echo "the installer did not notice the changed $change"; exit 1; }
    sha256sum -c --status <(awk -v zig="$zig" '$2 == "zig" { print $1 "  " zig }' cmake/toolchains/zig/zig.sha256) ||
        { echo "the installer left something else than the pinned zig"; exit 1; }
    ! grep -q '9\.9\.9' "$version_h" || { echo "the installer left the changed version.h"; exit 1; }
    echo "the installer replaced the package with its $change changed"
done

# A target of the table built with zig: the first, with awk reading the
# whole table (one that leaves early ends the writer by SIGPIPE).
preset=$(targets preset needs | awk -F '\t' '!found && $2 ~ /(^| )zig( |$)/ { print $1; found = 1 }')
# A stand-in on the search path, with no zig in the cache.
if out=$(XDG_CACHE_HOME="$work/empty" PATH="$work/bin:$PATH" \
    cmake --preset "$preset" -B "$work/refused" -DBINARY_DIGITS_TESTS=OFF 2>&1); then
    echo "configured with a zig of another version"
    exit 1
fi
grep -A3 'This build needs zig' <<<"$out"
# Named explicitly, it is the builder's choice: configure does not refuse it
# (its compiler checks then fail, as this stand-in compiles nothing).
out=$(XDG_CACHE_HOME="$work/empty" cmake --preset "$preset" -B "$work/named" \
    -DBINARY_DIGITS_TESTS=OFF -DBINARY_DIGITS_ZIG="$work/bin/zig" 2>&1 || true)
if grep -q 'This build needs zig' <<<"$out"; then
    echo "a zig named with -DBINARY_DIGITS_ZIG was refused"
    exit 1
fi
echo "a zig named with -DBINARY_DIGITS_ZIG is taken as it is"
