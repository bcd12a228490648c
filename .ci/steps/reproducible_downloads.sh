#!/usr/bin/env bash
# The downloads that release_downloads made (build-downloads/, from HEAD),
# made again by reprotest in a clone of HEAD, varying all it can here (not
# the kernel, and no second user account): every file must be the same; on
# a difference, diffoscope's report is in the log. release.sh builds in a
# zig cache of its own, so what zig builds for each target (musl,
# compiler_rt, MinGW-w64) is built again and compared too.
# needs: +release_downloads reprotest diffoscope-minimal faketime disorderfs locales-all
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
downloads_from_head
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
zig=$(cmake/toolchains/zig/install.sh)
# The first build is the one release_downloads made, laid out as reprotest
# keeps a build of its own (its artifacts under source-root/, dated 0).
control=$work/control/source-root
mkdir -p "$control"
cp -R build-downloads/downloads "$control/downloads"
rm -f "$control/downloads/SHA256SUMS.minisig"
(cd "$control" && touch -d@0 . .. downloads/*)
# reprotest makes them once more, with another path, umask, time zone,
# locale, host and domain name, clock, home folder, environment, search
# path, number of processors, and file order.
reprotest --vary=-kernel,-user_group --control-build "$work/control" \
    -c "BINARY_DIGITS_ZIG=$(printf %q "$zig") packaging/release.sh downloads" \
    "$work/clone" 'downloads/*'
