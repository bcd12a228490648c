#!/usr/bin/env bash
# Installs zig, for the musl and macOS builds: the npm package and version
# that package.json beside this script names, at the checksum its
# package-lock.json pins, from the npm registry (.ci/lib/npm_install.sh),
# into the user's cache folder, where cmake/toolchains/zig.cmake looks for
# it first. Every run checks the zig there, installed now or before: `zig
# version` must be that version, the program's SHA-256 the one in
# zig.sha256 beside this script, and so must the whole package be, every
# file under it, lib/ (the C libraries and compiler_rt it builds into the
# tools) included: zig.sha256's "package" line is the SHA-256 of its
# manifest, "SHA-256  PATH" for every file in byte order, then "executable
# PATH" for each that may be run and "link TARGET PATH" for each symbolic
# link, which `install.sh --manifest` prints.
# Anything else there is installed again, and if that does not mend it,
# refused. `install.sh --check ZIG` checks the zig at ZIG, and its package,
# alone, installing nothing; `install.sh --path` prints where the pinned
# zig lies, installed or not (cmake/toolchains/zig.cmake looks there).
# Prints the path of the zig it installed or found.
set -euo pipefail
pins=$(cd "$(dirname "$0")" && pwd)
npm_install=$pins/../../../.ci/lib/npm_install.sh
# The package is package.json's one dependency.
package=$(node -p 'Object.keys(require(process.argv[1]).dependencies)[0]' "$pins/package.json")
version=$(node -p 'require(process.argv[1]).dependencies[process.argv[2]]' "$pins/package.json" "$package")
zig=$("$npm_install" --folder "$pins" "$package")/node_modules/$package/zig
if [ "${1-}" = --path ] && [ $# -eq 1 ]; then
    echo "$zig"
    exit 0
fi
if [ "${1-}" = --check ] && [ $# -eq 2 ]; then
    zig=$2
fi
expected_sum=$(awk '$2 == "zig" { print $1 }' "$pins/zig.sha256")
expected_package=$(awk '$2 == "package" { print $1 }' "$pins/zig.sha256")

# manifest: the manifest of the installed package, as above.
manifest() {
    (cd "$(dirname "$zig")" && {
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
        find . -type f -perm /111 -printf 'executable %p\n' | LC_ALL=C sort
        find . -type l -printf 'link %l %p\n' | LC_ALL=C sort
    })
}

# checked: whether $zig is the pinned zig; says what is wrong if not.
checked() {
    [ -x "$zig" ] || return 1
    local sum reported
    sum=$(sha256sum <"$zig" | awk '{ print $1 }')
    reported=$("$zig" version 2>/dev/null || true)
    if [ "$sum" != "$expected_sum" ]; then
        echo "zig/install.sh: $zig has SHA-256 $sum, not $expected_sum" >&2
        return 1
    fi
    if [ "$reported" != "$version" ] && [[ $reported != "$version+"* ]]; then
        echo "zig/install.sh: $zig says it is '$reported', not $version" >&2
        return 1
    fi
    sum=$(manifest | sha256sum | cut -c1-64)
    if [ "$sum" != "$expected_package" ]; then
        echo "zig/install.sh: the files of $(dirname "$zig") are not the pinned" \
            "package's (the SHA-256 of their manifest is $sum, not $expected_package)" >&2
        return 1
    fi
}

if [ "${1-}" = --manifest ]; then
    manifest
    exit 0
elif [ "${1-}" = --check ]; then
    checked || { echo "zig/install.sh: $zig is not the pinned zig" >&2; exit 1; }
    echo "$zig"
    exit 0
fi

if ! checked; then
    NPM_INSTALL_AGAIN=1 "$npm_install" "$pins" "$package" >/dev/null
    checked || { echo "zig/install.sh: the installed zig is not the pinned one: refused" >&2; exit 1; }
fi
echo "$zig"
