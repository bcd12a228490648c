#!/usr/bin/env bash
# Makes the downloads with packaging/release.sh from a clone of HEAD and
# checks them: SHA256SUMS; the SBOM, against CycloneDX's strict schema; each
# download holds the notices of what its SBOM says it contains; each Linux
# tool is static-pie and passes the native command-line tests under its
# qemu; each macOS tool is a Mach-O of its architecture whose signature
# matches its pages; the packages require the glibc version that their tool
# needs; packaging/sign.sh's signature, made with a throwaway key, verifies
# as a user would and refuses a changed SHA256SUMS. Then reprotest makes them
# twice more, varying all it can here (not the kernel, and no second user
# account), the second time with a new zig cache, and every file must be
# the same; on a difference, diffoscope's report is in the log.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
zig=$(packaging/install_zig.sh)
# zig's cache of what it built for each target, the user's (zig's default
# place), named outright, so that reprotest's first build, whose home
# folder is another, uses it too (below).
export ZIG_GLOBAL_CACHE_DIR=${ZIG_GLOBAL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zig}
"$work/clone/packaging/release.sh" "$work/downloads"
(cd "$work/downloads" && sha256sum -c SHA256SUMS)

# The SBOM: covered by SHA256SUMS, and valid by CycloneDX's strict schema.
sbom=$(echo "$work"/downloads/binary_digits-*.cdx.json)
grep -q "  $(basename "$sbom")\$" "$work/downloads/SHA256SUMS" ||
    { echo "SHA256SUMS does not cover $(basename "$sbom")"; exit 1; }
cyclonedx=$(npm_install .ci/lib/cyclonedx @cyclonedx/cyclonedx-library)
NODE_PATH="$cyclonedx/node_modules" node .ci/lib/cyclonedx/validate.js "$sbom"

# notices DOWNLOAD: the notice files that the components the SBOM lists in
# DOWNLOAD call for.
notices() {
    python3 - "$sbom" "$1" <<'PYTHON'
import json, sys
files = {"musl": "LICENSE.musl", "compiler_rt": "LICENSE.compiler_rt",
         "mingw-w64-crt": "NOTICES-mingw-w64.txt"}
bom = json.load(open(sys.argv[1]))
download = next(c for c in bom["components"] if c["name"] == sys.argv[2])
for part in download.get("components", []):
    if part["name"] in files:
        print(files[part["name"]])
PYTHON
}

# unpack TRIPLET: unpacks its tarball, which must hold one folder of its own
# name with the tool, its manual page, LICENSE, README.txt and the notices
# of what its SBOM entry says the tool contains, each named in README.txt;
# sets tool.
unpack() {
    local tarball folder listing expected notice
    tarball=$(echo "$work"/downloads/binary_digits-*-"$1".tar.gz)
    folder=$(basename "$tarball" .tar.gz)
    listing=$(LC_ALL=C tar tzf "$tarball" | LC_ALL=C sort)
    expected=$({ printf '%s\n' '' LICENSE README.txt binary_digits binary_digits.1;
        notices "$folder.tar.gz"; } | sed "s|^|$folder/|" | LC_ALL=C sort)
    [ "$listing" = "$expected" ] ||
        { echo "$tarball holds:"; echo "$listing"; echo "expected:"; echo "$expected"; exit 1; }
    tar xzf "$tarball" -C "$work"
    for notice in $(notices "$folder.tar.gz"); do
        grep -qF "($notice)" "$work/$folder/README.txt" ||
            { echo "$folder/README.txt does not name $notice"; exit 1; }
    done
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
    # static-pie: position-independent (ELF type DYN), with no interpreter
    # and no library to load.
    if LC_ALL=C readelf -lW "$tool" | grep -q 'program interpreter' ||
        LC_ALL=C readelf -dW "$tool" | grep -q '(NEEDED)'; then
        echo "$tool is not static"
        exit 1
    fi
    LC_ALL=C readelf -hW "$tool" | grep -Eq '^ *Type: +DYN ' ||
        { echo "$tool is not position-independent: $(LC_ALL=C readelf -hW "$tool" | grep Type:)"; exit 1; }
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

# The ZIP holds the notices of the MinGW-w64 code its .exe contains.
zip=$(echo "$work"/downloads/binary_digits-*-win64.zip)
zip_listing=$(cd "$work" && cmake -E tar tf "$zip")
echo "$zip_listing"
for notice in $(notices "$(basename "$zip")"); do
    grep -q "/$notice\$" <<<"$zip_listing" || { echo "the ZIP lacks $notice"; exit 1; }
done

# What the SBOM says one Linux download holds; and that it names the bash
# builtin of the .deb and the .rpm, by the hash of the file they hold.
rpm2archive - <"$rpm" | tar -xzO ./usr/lib/bash/binary_digits >"$work/rpm-builtin"
python3 - "$sbom" "$(basename "$deb")" "$work/deb/usr/lib/bash/binary_digits" \
    "$(basename "$rpm")" "$work/rpm-builtin" <<'PYTHON'
import hashlib, json, sys
bom = json.load(open(sys.argv[1]))
for package, builtin in zip(sys.argv[2::2], sys.argv[3::2]):
    download = next(c for c in bom["components"] if c["name"] == package)
    part = next((p for p in download["components"] if p["bom-ref"].endswith("#bash-builtin")), None)
    if part is None:
        sys.exit(f"the SBOM does not list the bash builtin of {package}")
    digest = hashlib.sha256(open(builtin, "rb").read()).hexdigest()
    if {"alg": "SHA-256", "content": digest} not in part["hashes"]:
        sys.exit(f"the SBOM's bash builtin of {package} is not the one it holds")
    needs = [d["dependsOn"] for d in bom["dependencies"] if d["ref"] == part["bom-ref"]]
    print(f"{package}: the bash builtin, needing {', '.join(needs[0])}")
for download in bom["components"]:
    if download["name"].endswith("-x86_64-linux-musl.tar.gz"):
        print(download["name"] + ":")
        for part in download["components"]:
            licenses = ", ".join(l.get("expression") or l["license"]["id"] for l in part["licenses"])
            print(f"  {part['name']} {part['version']} ({licenses}) {part.get('cpe') or part.get('purl')}")
PYTHON

# Signed checksums: packaging/sign.sh with a key made here and thrown away;
# verified as a user would, with the release named in the trusted comment;
# a changed SHA256SUMS fails.
minisign -G -W -p "$work/test.pub" -s "$work/test.key" >/dev/null
packaging/sign.sh "$work/downloads" "$work/test.key"
verified=$(cd "$work/downloads" && minisign -Vm SHA256SUMS -p "$work/test.pub")
echo "$verified"
release_version=$(basename "$sbom" .cdx.json)
grep -qxF "Trusted comment: ${release_version/-/ } SHA256SUMS" <<<"$verified" ||
    { echo "the trusted comment does not name ${release_version/-/ }"; exit 1; }
cp "$work/downloads/SHA256SUMS" "$work/SHA256SUMS.changed"
# One hex digit of the first checksum, changed.
digit=$(head -c 1 "$work/SHA256SUMS.changed")
sed -i "1s/^./$([ "$digit" = 0 ] && echo 1 || echo 0)/" "$work/SHA256SUMS.changed"
if minisign -Vm "$work/SHA256SUMS.changed" -x "$work/downloads/SHA256SUMS.minisig" -p "$work/test.pub"; then
    echo "a changed SHA256SUMS passed verification"
    exit 1
fi
echo "a changed SHA256SUMS is refused"
rm "$work/downloads/SHA256SUMS.minisig"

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
# What zig builds for each target (musl, compiler_rt) is compared too: the
# first build uses the zig cache that the downloads above were made with,
# and the second (in whose environment reprotest sets
# REPROTEST_CAPTURE_ENVIRONMENT) a new cache of its own, where zig builds
# all of it again.
reprotest --vary=-kernel,-user_group \
    -c "if [ -z \"\${REPROTEST_CAPTURE_ENVIRONMENT-}\" ]; then cache=$(printf %q "$ZIG_GLOBAL_CACHE_DIR"); else
            cache=\$(mktemp -d) && trap 'rm -rf \"\$cache\"' EXIT; fi &&
        echo \"zig cache: \$cache\" &&
        BINARY_DIGITS_ZIG=$(printf %q "$zig") ZIG_GLOBAL_CACHE_DIR=\$cache packaging/release.sh downloads" \
    "$work/clone" 'downloads/*'
