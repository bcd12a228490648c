#!/usr/bin/env bash
# Makes every download of a release into OUTDIR (new or empty) and
# SHA256SUMS over them, then lists them:
#   binary_digits-V.tar.gz               the source archive (git archive of HEAD)
#   binary_digits-V-TRIPLET.tar.gz       the tool, static with musl, for seven
#                                        Linux architectures, and for both
#                                        kinds of Mac, with its manual page,
#                                        LICENSE and README.txt
#   binary_digits-V-win64.zip            the Windows ZIP
#   binary-digits_V_amd64.deb, binary-digits-V-1.x86_64.rpm
# Everything but the source archive is built from that archive, unpacked in
# a temporary folder, so that each download is what the published sources
# give. V is the project's version where the top entry of CHANGELOG.md is
# its release, else a snapshot's, VERSION+git.YYYYMMDDHHMMSS.HASH. Every time stamp is
# the commit's (SOURCE_DATE_EPOCH), so the same commit gives the same bytes.
# Needs git, CMake, g++, dpkg-dev, rpm, g++-mingw-w64-x86-64-posix,
# strip-nondeterminism, and zig: BINARY_DIGITS_ZIG, else the pinned version,
# which packaging/install_zig.sh installs when it is missing.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
if [ -n "$(ls -A "$out")" ]; then
    echo "release: $out is not empty" >&2
    exit 2
fi
missing=()
for command in git cmake g++ dpkg-shlibdeps rpmbuild x86_64-w64-mingw32-g++-posix \
    strip-nondeterminism; do
    command -v "$command" >/dev/null 2>&1 || missing+=("$command")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "release: not found: ${missing[*]}; .ci/lib/install_tools.sh installs them (Debian, as root)" >&2
    exit 2
fi
zig=${BINARY_DIGITS_ZIG:-$("$source_dir/packaging/install_zig.sh")}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# quietly COMMAND...: runs COMMAND, showing its output only if it fails.
quietly() {
    if ! "$@" >"$work/output" 2>&1; then
        cat "$work/output" >&2
        echo "release: failed: $*" >&2
        exit 1
    fi
}

echo "source archive"
quietly cmake -S "$source_dir" -B "$work/dist" -DBINARY_DIGITS_TESTS=OFF
quietly cmake --build "$work/dist" --target dist
archive=$(echo "$work"/dist/binary_digits-*.tar.gz)
name=$(basename "$archive" .tar.gz)
version=${name#binary_digits-}
cp "$archive" "$out/"
tar xzf "$archive" -C "$work"
src=$work/$name
SOURCE_DATE_EPOCH=$(cat "$src/SOURCE_DATE_EPOCH")
export SOURCE_DATE_EPOCH

# build PRESET [CMAKE_ARGUMENT...]: a Release build of the tool alone, in
# $work/PRESET.
build() {
    local preset=$1
    shift
    echo "$preset"
    (cd "$src" && quietly cmake --preset "$preset" -B "$work/$preset" \
        -DCMAKE_BUILD_TYPE=Release -DBINARY_DIGITS_TESTS=OFF "$@")
    quietly cmake --build "$work/$preset" -j "$jobs"
}

# tarball TRIPLET PRESET: binary_digits-V-TRIPLET.tar.gz, one folder of that
# name, from the build of PRESET; modes and owners are not the builder's.
tarball() {
    local folder=binary_digits-$version-$1
    mkdir -p "$work/stage/$folder"
    cp "$work/$2/binary_digits" "$work/$2/binary_digits.1" "$src/LICENSE" \
        "$src/packaging/unix/README.txt" "$work/stage/$folder/"
    chmod 0755 "$work/stage/$folder" "$work/stage/$folder/binary_digits"
    chmod 0644 "$work/stage/$folder"/{binary_digits.1,LICENSE,README.txt}
    tar -C "$work/stage" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
        --numeric-owner --format=gnu -cf - "$folder" | gzip -9n >"$out/$folder.tar.gz"
}

# Every tool is stripped as it is linked, which also drops the build paths
# that debug information and macOS's debug map would hold. Nothing here
# links the C++ library, not even configure's checks, so zig builds none.
# Linux: static, with musl.
for target in x86_64-linux-musl:musl i686-linux-musl:musl-i686 \
    aarch64-linux-musl:musl-aarch64 armv7-linux-musleabihf:musl-armv7 \
    riscv64-linux-musl:musl-riscv64 powerpc64le-linux-musl:musl-ppc64le \
    s390x-linux-musl:musl-s390x; do
    build "${target#*:}" -DBINARY_DIGITS_ZIG="$zig" -DCMAKE_EXE_LINKER_FLAGS="-s -nostdlib++"
    tarball "${target%%:*}" "${target#*:}"
done
# macOS: zig signs its arm64 output ad hoc, after the link, over every page,
# and macOS on Apple silicon kills a program whose pages no longer match, so
# nothing may strip or otherwise edit these afterwards.
for target in aarch64-apple-darwin:macos-arm64 x86_64-apple-darwin:macos-x86_64; do
    build "${target#*:}" -DBINARY_DIGITS_ZIG="$zig" -DCMAKE_EXE_LINKER_FLAGS="-s -nostdlib++"
    tarball "${target%%:*}" "${target#*:}"
done

# Windows: cpack's ZIP keeps the builder's time zone, owner and file order;
# strip-nondeterminism sets every member's time to SOURCE_DATE_EPOCH and
# puts them in order.
build windows
(cd "$work/windows" && quietly cpack -G ZIP)
quietly strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" \
    "$work/windows/binary_digits-$version-win64.zip"
cp "$work/windows/binary_digits-$version-win64.zip" "$out/"

# The Debian package and the RPM, for glibc on x86_64.
build release
(cd "$work/release" && quietly cpack -G DEB && quietly cpack -G RPM)
cp "$work"/release/*.deb "$work"/release/*.rpm "$out/"

# In byte order, whatever the builder's locale.
(cd "$out" && export LC_ALL=C && sha256sum -- * >SHA256SUMS)
echo "made in $out:"
(cd "$out" && ls -l)
