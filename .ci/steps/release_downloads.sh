#!/usr/bin/env bash
# Makes the downloads with packaging/release.sh from a clone of HEAD into
# build-downloads/downloads/, and records the commit they were made from in
# build-downloads/commit; download_checks and reproducible_downloads then
# check them, and each can be run again alone on what this step made.
# needs: +quick_start git zig dpkg-dev rpm g++-mingw-w64-x86-64-posix strip-nondeterminism llvm python3
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
rm -rf build-downloads
mkdir -p build-downloads
# zig's cache of what it built for each target, the user's (zig's default
# place), named outright, so that reproducible_downloads' build, whose home
# folder is another, uses it too.
export ZIG_GLOBAL_CACHE_DIR=${ZIG_GLOBAL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zig}
"$work/clone/packaging/release.sh" "$PWD/build-downloads/downloads"
git rev-parse HEAD >build-downloads/commit
echo "made from $(cat build-downloads/commit) in build-downloads/downloads"
