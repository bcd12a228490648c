#!/usr/bin/env bash
# Makes the downloads with packaging/release.sh from a clone of HEAD into
# build-downloads/downloads/, under umask 077, so that debian_package and
# rpm_package can show that no mode in the packages follows it; records the
# commit they were made from in build-downloads/commit. Those steps,
# download_checks, reproducible_downloads and fresh_machines then check
# them, and each can be run again alone on what this step made.
# needs: +quick_start git zig dpkg-dev rpm g++-mingw-w64-x86-64-posix strip-nondeterminism llvm
# needs: python3-pyelftools python3-pefile python3-macholib python3-license-expression
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
rm -rf build-downloads
mkdir -p build-downloads
# No cache can slip code in: release.sh is given a copy of zig's cache
# with musl's text for ENOENT changed in every libc.a it holds, and no
# Linux tool may carry the changed text.
cache=${ZIG_GLOBAL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zig}
changed=0
if [ -d "$cache/o" ]; then
    cp -al "$cache" "$work/cache" 2>/dev/null || cp -R "$cache" "$work/cache"
    while IFS= read -r -d '' archive; do
        sed 's/No such file or directory/No such file or dirXctory/' "$archive" >"$archive.new"
        mv "$archive.new" "$archive"
        changed=$((changed + 1))
    done < <(find "$work/cache/o" -name libc.a -print0)
fi
(umask 077 && ZIG_GLOBAL_CACHE_DIR=$work/cache "$work/clone/packaging/release.sh" "$PWD/build-downloads/downloads")
if [ "$changed" -eq 0 ]; then
    echo "SKIP: the changed cache: zig's cache ($cache) holds no libc.a to change"
else
    for download in build-downloads/downloads/*-linux-musl*.tar.gz; do
        if tar -xzOf "$download" --wildcards '*/binary_digits' | grep -aq 'dirXctory'; then
            echo "$download holds code of the changed cache"
            exit 1
        fi
    done
    echo "no tool holds what $changed changed libc.a of zig's cache hold"
fi
git -C "$work/clone" rev-parse HEAD >build-downloads/commit
echo "made from $(cat build-downloads/commit) in build-downloads/downloads"
