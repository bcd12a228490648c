#!/usr/bin/env bash
# Fresh machines, each a minimal Debian made by mmdebstrap (the mirror the
# first of /etc/apt/sources.list.d/*.sources; needs root, for chroot): on
# Debian 12, the README's install line and path as a user with sudo, in
# the release's source archive (release_downloads'), what .ci/run --quick
# installs, and the steps of on_debian_12; on Debian 13, the quick tier and
# the steps of on_debian_13; on Debian 11, whose bash is 5.1, the builtin's
# test. docs/checks.md says what each must show. Takes the releases to run
# (12, 13, 11); all three without.
# needs: +release_downloads git mmdebstrap
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
[ $# -gt 0 ] || set -- 12 13 11
for release in "$@"; do
    [[ $release == @(11|12|13) ]] || { echo "no fresh Debian $release here: 11, 12 or 13" >&2; exit 2; }
done
[[ " $* " != *" 12 "* ]] || downloads_from_head
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: making and entering a chroot needs root"
    exit 0
fi
mirror=$(awk '$1 == "URIs:" { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}
work=$(mktemp -d)
# The steps that run on fresh systems besides the quick tier, as CI's own
# machine (Debian 12, with more than Debian gives) cannot show: with
# Debian's Node, on 12; with Debian 13's renamed packages, on 13.
on_debian_12=(webassembly hosted_workflow)
on_debian_13=(fuzzer debian_package webassembly hosted_workflow)

# The README's install line, which must be one.
mapfile -t lines < <(sed -n 's/^sudo apt install \(cmake .*\)$/\1/p' README.md)
[ "${#lines[@]}" -eq 1 ] || { echo "README.md has ${#lines[@]} lines 'sudo apt install cmake ...'"; exit 1; }
read -ra readme_packages <<<"${lines[0]}"
# The README's lines that install the .deb and remove it, as they stand
# but for their comments; the removal asks to go on, as a user answers.
deb_install=$(sed -n 's/^\(sudo apt install \.\/.*\.deb\)\( *#.*\)\{0,1\}$/\1/p' README.md)
deb_remove=$(sed -n 's/^\(sudo apt remove [^ ]*\)\( *#.*\)\{0,1\}$/\1/p' README.md)
if [ -z "$deb_install" ] || [ "$(wc -l <<<"$deb_install")" -ne 1 ] ||
    [ -z "$deb_remove" ] || [ "$(wc -l <<<"$deb_remove")" -ne 1 ]; then
    echo "README.md has not one line each to install and remove the .deb"
    exit 1
fi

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
    # The host's certificate authorities, for npm (Node takes them besides
    # its own), where a proxy of the host's network signs with its own.
    [ ! -f /etc/ssl/certs/ca-certificates.crt ] ||
        cp /etc/ssl/certs/ca-certificates.crt "$root/etc/host-ca-certificates.crt"
    mount -t proc proc "$root/proc"
    mounted+=("$root/proc")
}

# inside ROOT COMMAND: runs the shell COMMAND in ROOT's /src, its output in
# $work/log, shown if it fails.
inside() {
    chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        NODE_EXTRA_CA_CERTS=/etc/host-ca-certificates.crt \
        sh -c "cd /src && $2" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
}

# packages ROOT: the packages installed in ROOT, one a line.
packages() {
    # shellcheck disable=SC2016 # dpkg-query's own field, not the shell's
    chroot "$1" dpkg-query -W -f='${Package}\n' | LC_ALL=C sort
}

# as_user ROOT COMMAND: inside, as the user "builder", in builder's clone.
as_user() {
    chroot --userspec=builder:builder "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/home/builder LC_ALL=C.UTF-8 sh -c "cd ~/src && $2" >"$work/log" 2>&1 ||
        { cat "$work/log"; exit 1; }
}

# nested_summary: what the last `.ci/run` inside showed of its checks: each
# one's line, and the summary of each suite they ran (N: for check #N).
nested_summary() {
    grep -E '^ *[0-9]+/[0-9]+ Test +#|^([0-9]+: )?[0-9]+% tests passed|^Total Test time' "$work/log"
}

debian_12() {
    echo "-- Debian 12, with the README's line: ${readme_packages[*]}"
    # The release's source archive, binary_digits-VERSION.tar.gz, named as its
    # bill of materials is.
    local sbom archive steps step added unwanted
    sbom=$(echo build-downloads/downloads/binary_digits-*.cdx.json)
    archive=$(basename "$sbom" .cdx.json)
    fresh bookworm
    packages "$root" >"$work/minimal"
    inside "$root" "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${readme_packages[*]}"
    # A user with sudo, and the release's source archive unpacked, away from git.
    cp "build-downloads/downloads/$archive.tar.gz" "$root/tmp/"
    inside "$root" "DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends sudo &&
        useradd -m builder && echo 'builder ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/builder &&
        tar -xzf /tmp/$archive.tar.gz -C /home/builder && mv /home/builder/$archive /home/builder/src &&
        chown -R builder:builder /home/builder/src"
    find "$root/usr/local" | LC_ALL=C sort >"$work/before"
    # shellcheck disable=SC2016 # the chroot's shell expands them
    as_user "$root" 'cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build &&
        [ "$(./build/binary_digits -10)" = 0110 ] &&
        ctest --test-dir build --no-tests=error --output-on-failure >/tmp/first.log; status=$?; cat /tmp/first.log
        [ "$status" = 0 ] && ! grep -E "Skipped|Not Run" /tmp/first.log'
    echo "Debian 12, as a user, in $archive: $(grep 'tests passed' "$work/log"), none skipped"
    # The user's own steps after sudo's, in the orders a person takes: cpack
    # after a sudo install and uninstall; an install into ~/.local after a sudo
    # install, which the sudo uninstall takes away too; an uninstall without
    # sudo after a sudo install, which fails and keeps the record for sudo's.
    steps=(
        'sudo cmake --install build --prefix /usr/local && [ -x /usr/local/bin/binary_digits ]'
        'ctest --test-dir build --no-tests=error --output-on-failure'
        'man -l build/binary_digits.1 | grep -q "two.s complement"'
        'sudo cmake -P build/uninstall.cmake'
        'cd build && cpack -G DEB && cpack -G RPM'
        "cd build && $deb_install && [ \"\$(binary_digits -10)\" = 0110 ] && yes | $deb_remove && [ ! -e /usr/bin/binary_digits ]"
        "[ binary_digits-\$(dpkg-deb -f build/binary-digits_*.deb Version) = $archive-1 ]"
        '! cmake --build build --target dist >/tmp/dist.log 2>&1 && grep "is not a git checkout" /tmp/dist.log'
        'sudo cmake --install build --prefix /usr/local && cmake --install build --prefix ~/.local'
        'sudo cmake -P build/uninstall.cmake && [ ! -e ~/.local ]'
        'sudo cmake --install build --prefix /usr/local && ! cmake -P build/uninstall.cmake && [ -x /usr/local/bin/binary_digits ]'
        'sudo cmake -P build/uninstall.cmake && [ ! -e /usr/local/bin/binary_digits ]'
    )
    for step in "${steps[@]}"; do
        as_user "$root" "$step"
        echo "Debian 12, as a user: $step"
        grep 'tests passed' "$work/log" || true
    done
    find "$root/usr/local" | LC_ALL=C sort | diff "$work/before" - ||
        { echo "the README's install and uninstall changed /usr/local (above)"; exit 1; }
    echo "Debian 12: the README's install and uninstall leave /usr/local as it was"
    # What .ci/run --quick installs; its steps themselves run on this system
    # in CI, and on a fresh Debian 13 below.
    # shellcheck disable=SC2016 # the chroot's shell expands it
    inside "$root" 'bash .ci/run --install --quick'
    added=$(packages "$root" | LC_ALL=C comm -13 "$work/minimal" -)
    echo "Debian 12: the README's packages and what .ci/run --quick installs: $(wc -l <<<"$added") packages"
    [ "$(wc -l <<<"$added")" -le 150 ] || { echo "more than 150:"; echo "$added"; exit 1; }
    if unwanted=$(grep -E -e '^(g\+\+|gcc|cpp)-[0-9]*-?[a-z0-9_]+-linux-gnu' -e 'mingw' -e '^wine' \
        -e '^qemu' -e '^reprotest' <<<"$added"); then
        echo "--quick installed what it does not need: $unwanted"
        exit 1
    fi
    inside "$root" "CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL bash .ci/run ${on_debian_12[*]}"
    nested_summary
    echo "Debian 12, fresh: the README's path and ${on_debian_12[*]} pass; .ci/run --quick installs no more than it needs"
}

debian_13() {
    echo "-- Debian 13, .ci/run --quick and ${on_debian_13[*]}"
    fresh trixie
    inside "$root" "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends git"
    # shellcheck disable=SC2016 # the chroot's shell expands it
    inside "$root" "CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL"' bash .ci/run $(bash .ci/run --list --quick) '"${on_debian_13[*]}"
    nested_summary
    echo "Debian 13, fresh: the quick tier and ${on_debian_13[*]} pass"
}

debian_11() {
    echo "-- Debian 11, the bash builtin's test in its bash"
    local oldest version
    cmake -S . -B "$work/host" -DCMAKE_BUILD_TYPE=Release >/dev/null
    oldest=$(sed -n 's/^BINARY_DIGITS_OLDEST_BASH:INTERNAL=//p' "$work/host/CMakeCache.txt")
    [ -n "$oldest" ] || { echo "the build names no oldest bash for the builtin"; exit 1; }
    tr -s ' \n' '  ' <README.md | grep -qF "It works in bash $oldest and later" ||
        { echo "README.md does not say that the builtin works in bash $oldest and later"; exit 1; }
    cmake --build "$work/host" --target binary_digits_bash_builtin failing_fmemopen >/dev/null
    cmake -S . -B "$work/static" -DCMAKE_BUILD_TYPE=Release -DBINARY_DIGITS_STATIC=ON \
        -DBINARY_DIGITS_TESTS=OFF >/dev/null
    cmake --build "$work/static" --target binary_digits >/dev/null
    fresh bullseye
    cp "$work/host/bash/binary_digits" "$root/builtin"
    cp "$work/static/binary_digits" "$root/tool"
    cp "$work/host/tests/libfailing_fmemopen.so" "$root/libfailing_fmemopen.so"
    # shellcheck disable=SC2016 # the chroot's bash expands it
    version=$(chroot "$root" bash -c 'echo "${BASH_VERSINFO[0]}.${BASH_VERSINFO[1]}"')
    [ "$version" = "$oldest" ] || { echo "Debian 11's bash is $version, the oldest the builtin names $oldest"; exit 1; }
    inside "$root" "bash tests/bash_builtin_test.sh /builtin /tool /libfailing_fmemopen.so"
    tail -1 "$work/log"
    echo "Debian 11: the builtin passes its test in bash $version"
    # Its CMake, 3.18, is refused at once, with what to take instead.
    inside "$root" "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends cmake &&
        ! cmake -S . -B /tmp/build >/tmp/configure.log 2>&1 && cat /tmp/configure.log &&
        tr -s ' \n' '  ' </tmp/configure.log | grep -q 'take a static Linux tarball'"
    echo "Debian 11: configure stops at once, and names the static tarballs:"
    sed -n '/^CMake Error/,/^$/p' "$work/log"
}

for release in "$@"; do
    "debian_$release"
done
