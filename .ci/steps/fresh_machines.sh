#!/usr/bin/env bash
# Fresh machines, each a minimal Debian made by mmdebstrap: on Debian 12
# (bookworm), the README's quick start and test command with nothing but
# what the README names (CMake, make, g++, GoogleTest), its install into
# /usr/local and its uninstall, which must leave /usr/local as it found it
# (Debian's own empty folders there included), then what .ci/run --quick
# installs, which must be no cross compiler, no wine, no qemu and no
# reprotest, and at most 150 packages in all since the minimal system (CI
# runs those steps on its own Debian 12); on Debian 13 (trixie: g++ 14,
# clang 19, CMake 3.31, groff 1.23), .ci/run --quick from the minimal system. The mirror is the first of
# /etc/apt/sources.list.d/*.sources. Needs root (chroot).
# needs: git mmdebstrap
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: making and entering a chroot needs root"
    exit 0
fi
mirror=$(awk '$1 == "URIs:" { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}
work=$(mktemp -d)
readme_packages=(cmake make g++ libgtest-dev)

# bootstrap SUITE: a new minimal Debian SUITE in $work/SUITE (its output in
# $work/SUITE.log). fresh SUITE: that, once it is made, with a clone of this
# checkout in /src, the host's name servers and /proc; sets root.
mounted=()
cleanup() {
    local mount
    for mount in "${mounted[@]}"; do umount "$mount"; done
    rm -rf "$work"
}
trap cleanup EXIT
bootstrap() {
    mmdebstrap --quiet --variant=minbase "$1" "$work/$1" "$mirror" >"$work/$1.log" 2>&1
}
fresh() {
    root=$work/$1
    [ -d "$root" ] || bootstrap "$1" || { cat "$work/$1.log"; exit 1; }
    git clone -q . "$root/src"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mounted+=("$root/proc")
}

# inside ROOT COMMAND: runs the shell COMMAND in ROOT's /src, its output in
# $work/log, shown if it fails.
inside() {
    chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        sh -c "cd /src && $2" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
}

# packages ROOT: the packages installed in ROOT, one a line.
packages() {
    # shellcheck disable=SC2016 # dpkg-query's own field, not the shell's
    chroot "$1" dpkg-query -W -f='${Package}\n' | LC_ALL=C sort
}

# The README's commands, as its quick start gives them.
# shellcheck disable=SC2016 # the chroot's shell expands them
quick_start='cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build &&
    [ "$(./build/binary_digits -10)" = 0110 ] &&
    ctest --test-dir build --output-on-failure'

# Debian 13 is made while Debian 12 builds.
bootstrap trixie &
trixie=$!
echo "-- Debian 12, with ${readme_packages[*]}"
fresh bookworm
packages "$root" >"$work/minimal"
inside "$root" "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${readme_packages[*]}"
inside "$root" "$quick_start"
grep 'tests passed' "$work/log"
# shellcheck disable=SC2016 # the chroot's shell expands them
inside "$root" 'find /usr/local | LC_ALL=C sort >/tmp/before &&
    cmake --install build --prefix /usr/local && [ -x /usr/local/bin/binary_digits ] &&
    cmake -P build/uninstall.cmake && find /usr/local | LC_ALL=C sort | diff /tmp/before -'
echo "Debian 12: the README's install and uninstall leave /usr/local as it was"
# What .ci/run --quick installs; its steps themselves run on this system
# in CI, and on a fresh Debian 13 below.
# shellcheck disable=SC2016 # the chroot's shell expands it
inside "$root" '.ci/lib/install_tools.sh $(bash .ci/run --list --quick)'
added=$(packages "$root" | LC_ALL=C comm -13 "$work/minimal" -)
echo "Debian 12: the README's packages and what .ci/run --quick installs: $(wc -l <<<"$added") packages"
[ "$(wc -l <<<"$added")" -le 150 ] || { echo "more than 150:"; echo "$added"; exit 1; }
if unwanted=$(grep -E -e '^(g\+\+|gcc|cpp)-[0-9]*-?[a-z0-9_]+-linux-gnu' -e 'mingw' -e '^wine' \
    -e '^qemu' -e '^reprotest' <<<"$added"); then
    echo "--quick installed what it does not need: $unwanted"
    exit 1
fi

echo "-- Debian 13, .ci/run --quick"
wait "$trixie" || { cat "$work/trixie.log"; exit 1; }
fresh trixie
inside "$root" "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends git"
inside "$root" "CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL bash .ci/run --quick"
tail -8 "$work/log"
echo "Debian 12 and 13, fresh: the quick start passes on 12, .ci/run --quick installs no more than it needs there, and passes on 13"
