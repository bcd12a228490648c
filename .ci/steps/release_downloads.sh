#!/usr/bin/env bash
# Makes the downloads with packaging/release.sh from a clone of HEAD and
# checks them: SHA256SUMS; each Linux tool is static and passes the native
# command-line tests under its qemu; each macOS tool is a Mach-O of its
# architecture whose signature matches its pages; the packages require the
# glibc version that their tool needs. Then reprotest makes them twice more,
# varying all it can here (not the kernel, and no second user account), and
# every file must be the same; on a difference, diffoscope's report is in
# the log.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
zig=$(packaging/install_zig.sh)
# zig's cache of what it built for each target, the user's (zig's default
# place), named so that reprotest's other home folder keeps it.
export ZIG_GLOBAL_CACHE_DIR=${ZIG_GLOBAL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zig}
"$work/clone/packaging/release.sh" "$work/downloads"
cd "$work/downloads"
sha256sum -c SHA256SUMS
cd - >/dev/null

# unpack TRIPLET: unpacks its tarball, which must hold one folder of its own
# name with the tool, its manual page, LICENSE and README.txt; sets tool.
unpack() {
    local tarball
    tarball=$(echo "$work"/downloads/binary_digits-*-"$1".tar.gz)
    local folder
    folder=$(basename "$tarball" .tar.gz)
    local listing
    listing=$(LC_ALL=C tar tzf "$tarball" | LC_ALL=C sort)
    [ "$listing" = "$(printf "$folder/%s\n" '' LICENSE README.txt binary_digits binary_digits.1)" ] ||
        { echo "$tarball holds:"; echo "$listing"; exit 1; }
    tar xzf "$tarball" -C "$work"
    tool=$work/$folder/binary_digits
    echo "$1: $(LC_ALL=C file -b "$tool")"
}

# The tests that run the tool as a child process, built natively.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target command_line_test >/dev/null
for entry in x86_64-linux-musl: i686-linux-musl:i386 aarch64-linux-musl:aarch64 \
    armv7-linux-musleabihf:arm riscv64-linux-musl:riscv64 \
    powerpc64le-linux-musl:ppc64le s390x-linux-musl:s390x; do
    triplet=${entry%%:*}
    qemu=${entry#*:}
    unpack "$triplet"
    if LC_ALL=C readelf -lW "$tool" | grep -q 'program interpreter' ||
        LC_ALL=C readelf -dW "$tool" | grep -q '(NEEDED)'; then
        echo "$tool is not static"
        exit 1
    fi
    BINARY_DIGITS_TOOL=$tool BINARY_DIGITS_LAUNCHER=${qemu:+qemu-$qemu} \
        build/tests/command_line_test >"$work/test.log" 2>&1 ||
        { cat "$work/test.log"; exit 1; }
    echo "$triplet: $(grep -E '^\[  PASSED  \]' "$work/test.log")"
done
for entry in aarch64:arm64:required x86_64:x86_64:; do
    IFS=: read -r arch macho required <<<"$entry"
    unpack "$arch-apple-darwin"
    [[ $(LC_ALL=C file -b "$tool") == "Mach-O 64-bit $macho executable"* ]] ||
        { echo "$tool is not a Mach-O $macho executable"; exit 1; }
    python3 .ci/lib/macho_signature.py "$tool" "$required"
done

# The glibc version the packaged tool needs is the one the packages ask for.
deb=$(echo "$work"/downloads/*.deb)
rpm=$(echo "$work"/downloads/*.rpm)
dpkg-deb -x "$deb" "$work/deb"
glibc=$(LC_ALL=C objdump -T "$work/deb/usr/bin/binary_digits" | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -1)
depends=$(dpkg-deb -f "$deb" Depends)
requires=$(LC_ALL=C rpm -qpR "$rpm")
echo "the tool needs ${glibc#GLIBC_}; Depends: $depends; RPM: $(grep libc <<<"$requires" | tr '\n' ' ')"
[[ $depends == *"libc6 (>= ${glibc#GLIBC_})"* ]] ||
    { echo "the .deb does not ask for glibc ${glibc#GLIBC_}"; exit 1; }
grep -qxF "libc.so.6($glibc)(64bit)" <<<"$requires" ||
    { echo "the .rpm does not ask for $glibc"; exit 1; }
grep -q "glibc ${glibc#GLIBC_} or later" README.md ||
    { echo "README.md does not say that the packages need glibc ${glibc#GLIBC_} or later"; exit 1; }

# A release is named after its version alone: with the Unreleased heading
# gone, the top entry is 1.0.0's (in a copy, committed there). A top entry
# for a version that project() does not have stops configuring.
git clone -q . "$work/release"
cd "$work/release"
sed -i '/^## Unreleased$/,/^## /{/^## Unreleased$/d}' CHANGELOG.md
git -c user.name=ci -c user.email=ci@invalid commit -qam "release entry on top"
top=$(grep -m1 '^## ' CHANGELOG.md)
cmake -S . -B build -DBINARY_DIGITS_TESTS=OFF >/dev/null
version=$(sed -n 's/^VERSION=//p' build/version.txt)
echo "top entry '$top': packages say $version; $(head -1 build/binary_digits.1)"
[[ $top == "## $version ("* ]] || { echo "a release is not named $version"; exit 1; }
sed -i "s/^## $version (/## 9.9.9 (/" CHANGELOG.md
if out=$(cmake -S . -B build 2>&1); then
    echo "configured with a top entry for another version"
    exit 1
fi
grep -A1 "The top entry of CHANGELOG.md" <<<"$out"
cd - >/dev/null

# Reproducible: reprotest makes the downloads twice, the second time with
# another path, umask, time zone, locale, host and domain name, clock, home
# folder, environment, search path, number of processors, and file order.
reprotest --vary=-kernel,-user_group \
    -c "BINARY_DIGITS_ZIG=$(printf %q "$zig") ZIG_GLOBAL_CACHE_DIR=$(printf %q "$ZIG_GLOBAL_CACHE_DIR") packaging/release.sh downloads" \
    "$work/clone" 'downloads/*'
