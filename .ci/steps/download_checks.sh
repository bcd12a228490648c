#!/usr/bin/env bash
# Checks the downloads that release_downloads made (build-downloads/, from
# HEAD): each download of the table of targets as the function for its
# system below says, the packages, what the SBOM claims, sign.sh, and
# release.sh's naming and refusals (docs/checks.md lists them all).
# needs: +release_downloads minisign qemu-user nodejs npm python3-pyelftools gcc lintian rpm rpmlint
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
downloads_from_head
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R build-downloads/downloads "$work/downloads"
(cd "$work/downloads" && sha256sum -c SHA256SUMS)

# The SBOM: covered by SHA256SUMS, and valid by CycloneDX's strict schema.
sbom=$(echo "$work"/downloads/binary_digits-*.cdx.json)
grep -q "  $(basename "$sbom")\$" "$work/downloads/SHA256SUMS" ||
    { echo "SHA256SUMS does not cover $(basename "$sbom")"; exit 1; }
cyclonedx=$(.ci/lib/npm_install.sh .ci/steps/lib/cyclonedx @cyclonedx/cyclonedx-library)
NODE_PATH="$cyclonedx/node_modules" node .ci/steps/lib/cyclonedx/validate.js "$sbom"

# notices DOWNLOAD: the notice files that the components the SBOM lists in
# DOWNLOAD call for.
notices() {
    /usr/bin/python3 .ci/steps/lib/downloads_sbom.py notices "$sbom" "$1"
}

# unpack FILE: unpacks the tarball FILE, which must hold one folder of its
# own name with the tool, its manual page, LICENSE, README.txt and the
# notices of what its SBOM entry says the tool contains, each named in
# README.txt and holding the text of each license the SBOM names for it
# (compiler_rt's naming it, and no other library's licence); sets tool.
unpack() {
    local tarball=$work/downloads/$1 folder listing expected notice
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
    /usr/bin/python3 .ci/steps/lib/downloads_sbom.py license_texts "$sbom" "$1" "$work/$folder"
    compiler_rt_notice "$work/$folder"
    tool=$work/$folder/binary_digits
    echo "$1: $(LC_ALL=C file -b "$tool")"
}

# compiler_rt_notice FOLDER: the download unpacked in FOLDER, where it has
# LICENSE.compiler_rt, names compiler_rt there and carries no other
# library's licence (zig ships the LLVM Project's only in its libraries').
compiler_rt_notice() {
    local notice=$1/LICENSE.compiler_rt
    [ -f "$notice" ] || return 0
    if ! grep -q "^compiler_rt, zig's compiler run-time library" "$notice" ||
        grep -q 'library is dual licensed' "$notice"; then
        echo "$notice does not name compiler_rt, or carries another library's licence"
        exit 1
    fi
}

# linux FILE EMULATOR PROCESSOR: the Linux tool of FILE is static-pie and
# passes the native command-line tests, run under EMULATOR ("-" for none);
# for a 32-bit ARM PROCESSOR (armv6, armv7), its ARM attributes name that
# architecture, and VFP, and no NEON (Advanced SIMD), which neither needs,
# and the SBOM gives its musl as MIT AND BSD-2-Clause (the ARM memcpy's),
# where every other's is MIT; it has a build ID, PIE, RELRO, BIND_NOW and
# no executable stack and, on x86 and POWER, the stack protector's canary
# loads; its control-flow protection is what the CHANGELOG says.
linux() {
    unpack "$1"
    local musl expected_musl="musl [^ ]+ \(MIT\) "
    [[ $3 != armv[0-9]* ]] || expected_musl="musl [^ ]+ \(MIT AND BSD-2-Clause\) "
    musl=$(/usr/bin/python3 .ci/steps/lib/downloads_sbom.py contents "$sbom" "$1" | grep '^  musl ')
    grep -Eq "^  $expected_musl" <<<"$musl" || { echo "$1: the SBOM gives$musl"; exit 1; }
    # What musl cannot give the tool (fortified functions, below), said by
    # the SBOM and by README.txt alike.
    local lacks
    lacks=$(/usr/bin/python3 .ci/steps/lib/downloads_sbom.py lacks "$sbom" "$1" musl)
    [[ $lacks == "fortified functions, "* ]] ||
        { echo "$1: the SBOM does not say that musl has no fortified functions"; exit 1; }
    tr -s ' \n' '  ' <"$(dirname "$tool")/README.txt" | grep -qF "What musl cannot give binary_digits: $lacks." ||
        { echo "$1: README.txt does not say what musl cannot give the tool: $lacks"; exit 1; }
    if [[ $3 == armv[0-9]* ]]; then
        local attributes
        attributes=$(LC_ALL=C readelf -A "$tool")
        if ! grep -Eq "^ *Tag_CPU_arch: v${3#armv}([^0-9]|\$)" <<<"$attributes" ||
            ! grep -q '^ *Tag_FP_arch: VFP' <<<"$attributes" ||
            grep -q '^ *Tag_Advanced_SIMD_arch:' <<<"$attributes"; then
            echo "$tool is not built for $3 with VFP and without NEON:"
            echo "$attributes"
            exit 1
        fi
        echo "$1: $(grep -E 'Tag_CPU_arch:|Tag_FP_arch:' <<<"$attributes" | tr -s ' ' | tr '\n' ' ')no NEON"
    fi
    # What its headers show: a build ID, the hash of its content, PIE,
    # RELRO, BIND_NOW and a stack that cannot be executed (pyelftools).
    /usr/bin/python3 .ci/steps/lib/elf_hardening.py "$tool" | sed "s|^$work/||"
    # The stack protector's loads of the canary, where it lies at a fixed
    # place of the thread's block (x86's TLS segment, POWER's r13): the
    # stripped tool keeps no symbol of it, and hardening-check sees none
    # (grep -c reads the whole disassembly, which then ends by itself).
    local canary=
    case $3 in
        x86_64) canary='%fs:40' ;;
        i686) canary='%gs:20' ;;
        ppc64le) canary='-28688(13)' ;;
    esac
    if [ -n "$canary" ] && ! LC_ALL=C llvm-objdump -d "$tool" | grep -cF -- "$canary" >/dev/null; then
        echo "$tool loads no stack canary ($canary): no stack protector"
        exit 1
    fi
    [ -z "$canary" ] || echo "$1: the stack protector's loads of its canary ($canary)"
    # static: no interpreter and no library to load (and PIE, above).
    if LC_ALL=C readelf -lW "$tool" | grep 'program interpreter' >/dev/null ||
        LC_ALL=C readelf -dW "$tool" | grep '(NEEDED)' >/dev/null; then
        echo "$tool is not static"
        exit 1
    fi
    # Control-flow protection, where the CHANGELOG says it is in effect:
    # pointer authentication in the aarch64 tool; CET and BTI in none, since
    # the start files linked into the static tools carry no mark.
    local expected=none protections
    [ "$3" != aarch64 ] || expected=pac
    protections=$(/usr/bin/python3 .ci/steps/lib/control_flow.py "$tool")
    [ "${protections##*: }" = "$expected" ] ||
        { echo "$1: control-flow protection '${protections##*: }', the CHANGELOG says '$expected'"; exit 1; }
    local launcher=$2
    [ "$launcher" != - ] || launcher=
    BINARY_DIGITS_TOOL=$tool BINARY_DIGITS_LAUNCHER=$launcher \
        build/tests/command_line_test >"$work/test.log" 2>&1 ||
        { cat "$work/test.log"; exit 1; }
    echo "$1: $(grep -E '^\[  PASSED  \]' "$work/test.log")"
}

# readme_names PACKAGE PATTERN ARCH: the README's Download table names the
# package PACKAGE by its PATTERN (V and ARCH for its version and its
# architecture) and ARCH among the architectures it lists.
readme_names() {
    if ! grep -qF "\`$2\`" README.md || ! grep -qF "\`$3\`" README.md; then
        echo "README.md's Download table does not name $1"
        exit 1
    fi
}

# static_deb FILE ARCH EMULATOR: binary-digits_VERSION-1_ARCH.deb, the
# Debian package of FILE's static tool (unpack's $tool) for the Debian
# architecture ARCH, which the README names: of that architecture and
# depending on nothing, it holds the tarball's own tool, its manual page,
# copyright, changelogs, the tarball's notices and its lintian override;
# lintian, with every tag on, finds no error or warning in it; and, as
# root, dpkg installs it into an empty root, where it runs under EMULATOR
# ("-" for none), and removes it, leaving no file.
static_deb() {
    local name=binary-digits_$version-1_$2.deb folder=$work/static-deb-$2 listing expected
    local deb=$work/downloads/$name
    [ -f "$deb" ] || { echo "no $name, the .deb of $1"; exit 1; }
    readme_names "$name" binary-digits_V-1_ARCH.deb "$2"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$2" ] ||
        { echo "$name is for $(dpkg-deb -f "$deb" Architecture)"; exit 1; }
    [ -z "$(dpkg-deb -f "$deb" Depends Pre-Depends Recommends)" ] ||
        { echo "$name depends on: $(dpkg-deb -f "$deb" Depends Pre-Depends Recommends)"; exit 1; }
    listing=$(LC_ALL=C dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' | LC_ALL=C sort)
    expected=$({ printf '%s\n' usr/bin/binary_digits usr/share/man/man1/binary_digits.1.gz \
        usr/share/lintian/overrides/binary-digits \
        usr/share/doc/binary-digits/{copyright,changelog.Debian.gz,changelog.gz}
        notices "$1" | sed 's|^|usr/share/doc/binary-digits/|'; } | sed 's|^|./|' | LC_ALL=C sort)
    [ "$listing" = "$expected" ] ||
        { echo "$name holds:"; echo "$listing"; echo "expected:"; echo "$expected"; exit 1; }
    dpkg-deb -x "$deb" "$folder"
    cmp "$folder/usr/bin/binary_digits" "$tool" || { echo "$name's tool is not the tarball's"; exit 1; }
    lintian --fail-on error,warning --pedantic "$deb"
    echo "$name: the tarball's tool, for $2, depending on nothing; lintian: no error and no warning"
    if [ "$(id -u)" -ne 0 ]; then
        echo "$name: not installed into an empty root: dpkg installs as root alone"
        return
    fi
    local root=$work/dpkg-root-$2 launcher=()
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    dpkg --root="$root" --add-architecture "$2"
    dpkg --root="$root" -i "$deb" >/dev/null
    [ "$3" = - ] || read -ra launcher <<<"$3"
    [ "$("${launcher[@]}" "$root/usr/bin/binary_digits" -10)" = 0110 ] ||
        { echo "$name, installed, does not print 0110 for -10"; exit 1; }
    dpkg --root="$root" -r binary-digits >/dev/null
    [ ! -e "$root/usr" ] || { echo "removing $name leaves: $(find "$root/usr" ! -type d)"; exit 1; }
    echo "$name: installed by dpkg into an empty root, 0110 there, removed without a trace"
}

# static_rpm FILE ARCH: binary-digits-VERSION-1.ARCH.rpm, the RPM of FILE's
# static tool (unpack's $tool) for the RPM architecture ARCH, which the
# README names: of that architecture and requiring nothing but rpm's own
# features, it holds the tarball's own tool, its manual page, LICENSE and
# the tarball's notices as licences, and CHANGELOG.md; it installs into an
# empty root, its files where Fedora puts them; and rpmlint, with the
# project's settings, finds no error or warning in it.
static_rpm() {
    local name=binary-digits-$version-1.$2.rpm folder=$work/static-rpm-$2 root=$work/rpm-root-$2
    local rpm=$work/downloads/$name listing expected requires lint
    [ -f "$rpm" ] || { echo "no $name, the RPM of $1"; exit 1; }
    readme_names "$name" binary-digits-V-1.ARCH.rpm "$2"
    [ "$(rpm -qp --queryformat '%{ARCH}' "$rpm")" = "$2" ] ||
        { echo "$name is for $(rpm -qp --queryformat '%{ARCH}' "$rpm")"; exit 1; }
    requires=$(rpm -qpR "$rpm" | grep -v '^rpmlib(' || true)
    [ -z "$requires" ] || { echo "$name requires: $requires"; exit 1; }
    listing=$(LC_ALL=C rpm -qlp "$rpm" | LC_ALL=C sort)
    expected=$({ printf '%s\n' /usr/bin/binary_digits /usr/share/man/man1/binary_digits.1.gz \
        /usr/share/doc/binary-digits/CHANGELOG.md /usr/share/licenses/binary-digits/LICENSE
        notices "$1" | sed 's|^|/usr/share/licenses/binary-digits/|'; } | LC_ALL=C sort)
    [ "$listing" = "$expected" ] ||
        { echo "$name holds:"; echo "$listing"; echo "expected:"; echo "$expected"; exit 1; }
    [ "$(LC_ALL=C rpm -qp --licensefiles "$rpm" | LC_ALL=C sort)" = "$(grep /licenses/ <<<"$expected")" ] ||
        { echo "$name does not mark its licences as such"; exit 1; }
    (mkdir "$folder" && cd "$folder" && rpm2archive - <"$rpm" | tar -xz)
    cmp "$folder/usr/bin/binary_digits" "$tool" || { echo "$name's tool is not the tarball's"; exit 1; }
    mkdir "$root"
    rpm --root "$root" --initdb
    rpm --root "$root" -i --ignorearch "$rpm" 2>/dev/null
    [ -x "$root/usr/bin/binary_digits" ] || { echo "$name installs no /usr/bin/binary_digits"; exit 1; }
    lint=$(rpmlint -c packaging/rpmlint.toml "$rpm" 2>&1) || { echo "$lint"; exit 1; }
    if grep -E '^binary-digits[^ ]*: [EW]: ' <<<"$lint"; then
        echo "rpmlint's findings on $name, above"
        exit 1
    fi
    echo "$name: the tarball's tool, for $2, requiring nothing, installed into an empty root;" \
        "License: $(rpm -qp --queryformat '%{LICENSE}' "$rpm"); rpmlint: no error and no warning"
}

# macos FILE PROCESSOR: the macOS tool of FILE is a Mach-O of PROCESSOR
# whose signature matches its pages (one is required on Apple silicon); the
# macOS version it asks for is the one the SBOM says it needs, and the
# README's Download table gives.
macos() {
    unpack "$1"
    [[ $(LC_ALL=C file -b "$tool") == "Mach-O 64-bit $2 executable"* ]] ||
        { echo "$tool is not a Mach-O $2 executable"; exit 1; }
    local minimum needed
    minimum=$(LC_ALL=C llvm-objdump --macho --private-headers "$tool" | awk '$1 == "minos" { print $2 }')
    needed=$(/usr/bin/python3 .ci/steps/lib/downloads_sbom.py requires "$sbom" "$1" | awk '$1 == "macOS" { print $2 }')
    if [ -z "$minimum" ] || [ "$minimum" != "$needed" ]; then
        echo "$1: the tool asks for macOS '$minimum', the SBOM says it needs '$needed'"
        exit 1
    fi
    grep -q "^| macOS $minimum or later |" README.md ||
        { echo "README.md's Download table does not say macOS $minimum or later"; exit 1; }
    echo "$1: macOS $minimum or later, as the SBOM and the README say"
    local required=
    [ "$2" != arm64 ] || required=required
    /usr/bin/python3 .ci/steps/lib/macho_signature.py "$tool" "$required"
}

# windows FILE PROCESSOR: the ZIP holds the tool, README.txt (whose title
# names the system), LICENSE and the notices of what its SBOM entry says
# the .exe contains, with the text of each license the SBOM names; the .exe
# is a console program for PROCESSOR that holds our code (the usage note)
# and imports only what Windows itself has.
windows() {
    local zip_listing notice top exe
    zip_listing=$(cd "$work" && cmake -E tar tf "$work/downloads/$1")
    echo "$zip_listing"
    top=$(basename "$1" .zip)
    for notice in binary_digits.exe README.txt LICENSE $(notices "$1"); do
        grep -qx "$top/$notice" <<<"$zip_listing" || { echo "$1 lacks $notice"; exit 1; }
    done
    mkdir -p "$work/unzipped"
    (cd "$work/unzipped" && cmake -E tar xf "$work/downloads/$1")
    local system="Windows on ARM64"
    [ "$2" != x86_64 ] || system="64-bit Windows on x64"
    [ "$(head -n 1 "$work/unzipped/$top/README.txt")" = "binary_digits for $system" ] ||
        { echo "$1: README.txt's title does not say $system"; exit 1; }
    /usr/bin/python3 .ci/steps/lib/downloads_sbom.py license_texts "$sbom" "$1" "$work/unzipped/$top"
    compiler_rt_notice "$work/unzipped/$top"
    exe=$work/unzipped/$top/binary_digits.exe
    windows_console "$exe" "$2"
    grep -qaF 'Note (En): Values exceeding the MAX or MIN limits' "$exe" ||
        { echo "$exe does not hold the usage note"; exit 1; }
    local dlls
    dlls=$(LC_ALL=C llvm-readobj --coff-imports "$exe" | sed -n 's/^ *Name: \(.*\.dll\)$/\1/p' | LC_ALL=C sort -u)
    if grep -qviE '^(kernel32|msvcrt|api-ms-win-crt-[a-z]+-l1-1-0)\.dll$' <<<"$dlls"; then
        echo "$exe imports what Windows may not have: $(tr '\n' ' ' <<<"$dlls")"
        exit 1
    fi
    local dll
    for dll in $dlls; do
        grep -qF "$dll" "$work/unzipped/$top/README.txt" || { echo "$1: README.txt does not name $dll"; exit 1; }
    done
    echo "$1: the usage note, importing $(tr '\n' ' ' <<<"$dlls"), as README.txt says"
}

# Each download of the table, made from HEAD's version.
version=$(basename "$sbom" .cdx.json)
version=${version#binary_digits-}
# The tests that run the tool as a child process, built natively.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target command_line_test >/dev/null
first_linux=
while IFS=$'\t' read -r preset download deb_arch rpm_arch system processor emulator; do
    [ "$download" != - ] || continue
    file=${download/-V-/-$version-}
    [ -f "$work/downloads/$file" ] || { echo "no $file, the download of $preset"; exit 1; }
    # The README's Download table names it, outright or as one ARCH of
    # binary_digits-V-ARCH-linux-musl.tar.gz.
    arch=${download#binary_digits-V-}
    arch=${arch%-linux-musl.tar.gz}
    grep -qF "\`$download\`" README.md ||
        { grep -qF "\`binary_digits-V-ARCH-linux-musl.tar.gz\`" README.md && grep -qF "\`$arch\`" README.md; } ||
        { echo "README.md's Download table does not name $download"; exit 1; }
    case $system in
        Linux)
            linux "$file" "$emulator" "$processor"
            first_linux=${first_linux:-$file}
            [ "$deb_arch" = - ] || static_deb "$file" "$deb_arch" "$emulator"
            [ "$rpm_arch" = - ] || static_rpm "$file" "$rpm_arch"
            ;;
        Darwin) macos "$file" "$processor" ;;
        Windows) windows "$file" "$processor" ;;
        *) echo "no check for $file ($system)"; exit 1 ;;
    esac
done < <(targets preset download deb rpm system processor emulator)

# musl has no fortified functions, as the records say: the pinned zig's
# musl headers never name _FORTIFY_SOURCE, and its sources name no
# checking function (__memcpy_chk and the like, all named __*_chk).
zig_lib=$(dirname "$(cmake/toolchains/zig/install.sh)")/lib/libc
if grep -rlw _FORTIFY_SOURCE "$zig_lib"/include/generic-musl "$zig_lib"/include/*-linux-musl*; then
    echo "zig's musl headers name _FORTIFY_SOURCE (above): the records' 'no fortified functions' is untrue"
    exit 1
fi
if checking=$(grep -rhoE '\b__[a-z0-9_]+_chk\b' "$zig_lib/musl/src" "$zig_lib"/include/generic-musl); then
    echo "zig's musl names checking functions: $(sort -u <<<"$checking" | tr '\n' ' ')"
    exit 1
fi
# The same searches find glibc's, which zig bundles too.
if ! grep -rqw _FORTIFY_SOURCE "$zig_lib"/include/generic-glibc ||
    ! grep -rqE '\b__[a-z0-9_]+_chk\b' "$zig_lib/glibc"; then
    echo "the searches for fortified functions find none in zig's glibc either"
    exit 1
fi
echo "musl has no fortified functions: its headers take no _FORTIFY_SOURCE, and it names no __*_chk" \
    "(glibc's do and does)"

# The armhf .deb's ARMv6 checks fail an ARMv7 tool, as Debian's own armhf
# code is: the armv7 tarball's tool, run under the armhf target's emulator
# (an ARMv6 processor), is killed by SIGILL, and its attributes name ARMv7.
armhf_emulator=$(targets deb emulator | awk -F '\t' '$1 == "armhf" { print $2 }')
armv7=$(targets processor download | awk -F '\t' '$1 == "armv7" { print $2 }')
armv7_tool=$work/$(basename "${armv7/-V-/-$version-}" .tar.gz)/binary_digits
read -ra launcher <<<"$armhf_emulator"
status=0
"${launcher[@]}" "$armv7_tool" -10 >/dev/null 2>&1 || status=$?
[ "$status" -eq 132 ] || { echo "the armv7 tool under $armhf_emulator: status $status, not SIGILL's 132"; exit 1; }
LC_ALL=C readelf -A "$armv7_tool" | grep -Eq '^ *Tag_CPU_arch: v7' ||
    { echo "the armv7 tool's attributes do not name ARMv7"; exit 1; }
echo "an ARMv7 tool fails the armhf checks: killed by SIGILL under $armhf_emulator, its attributes v7"

# The headers check fails a program linked without what it looks for, and
# names each thing it lacks.
printf 'int main(void) { return 0; }\n' >"$work/plain.c"
cc -no-pie -Wl,-z,norelro,-z,lazy,-z,execstack,--build-id=none "$work/plain.c" -o "$work/plain"
if lacking=$(/usr/bin/python3 .ci/steps/lib/elf_hardening.py "$work/plain"); then
    echo "the headers check passes a program without build ID, PIE, RELRO, BIND_NOW or its stack's mark"
    exit 1
fi
[ "$lacking" = "$work/plain lacks: build ID, PIE, RELRO, BIND_NOW, no executable stack" ] ||
    { echo "the headers check says: $lacking"; exit 1; }
echo "the headers check fails a program without them: ${lacking#"$work/"}"

# The glibc version the packaged tool needs is the one the packages ask for.
deb=$(echo "$work"/downloads/*_amd64.deb)
rpm=$(echo "$work"/downloads/*.x86_64.rpm)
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
# The SBOM gives what the packages need of the system as the system's, a
# range and no version: glibc from the version the tool needs; and fails
# a made-up SBOM whose need carries a version, as if it were shipped.
for package in "$deb" "$rpm"; do
    needs=$(/usr/bin/python3 .ci/steps/lib/downloads_sbom.py requires "$sbom" "$(basename "$package")")
    grep -qx "glibc ${glibc#GLIBC_}" <<<"$needs" ||
        { echo "the SBOM does not say that $(basename "$package") needs glibc ${glibc#GLIBC_} or later"; exit 1; }
done
echo "the SBOM: the packages need, of the system, $(tr '\n' ' ' <<<"$needs")"
/usr/bin/python3 -c 'import json, sys
bom = json.load(open(sys.argv[1]))
for component in bom["components"]:
    if component["bom-ref"].startswith("external/glibc"):
        component["version"] = component["versionRange"].removeprefix("vers:generic/>=")
json.dump(bom, open(sys.argv[2], "w"))' "$sbom" "$work/versioned-need.cdx.json"
if /usr/bin/python3 .ci/steps/lib/downloads_sbom.py requires "$work/versioned-need.cdx.json" \
    "$(basename "$deb")" >"$work/log" 2>&1; then
    echo "the needs check passed an SBOM whose need of glibc carries a version"
    exit 1
fi
echo "the needs check: $(tail -1 "$work/log")"

# What the SBOM says the first Linux download holds; and that it names the bash
# builtin of the .deb and the .rpm, by the hash of the file they hold.
rpm2archive - <"$rpm" | tar -xzO ./usr/lib/bash/binary_digits >"$work/rpm-builtin"
/usr/bin/python3 .ci/steps/lib/downloads_sbom.py builtins "$sbom" "$(basename "$deb")" \
    "$work/deb/usr/lib/bash/binary_digits" "$(basename "$rpm")" "$work/rpm-builtin"
# The same check fails on an SBOM that gives the builtin its sources' MIT.
/usr/bin/python3 -c 'import json, sys
bom = json.load(open(sys.argv[1]))
for download in bom["components"]:
    for part in download.get("components", []):
        if part["bom-ref"].endswith("#bash-builtin"):
            part["licenses"] = [{"license": {"id": "MIT"}}]
json.dump(bom, open(sys.argv[2], "w"))' "$sbom" "$work/mit-builtin.cdx.json"
if /usr/bin/python3 .ci/steps/lib/downloads_sbom.py builtins "$work/mit-builtin.cdx.json" \
    "$(basename "$deb")" "$work/deb/usr/lib/bash/binary_digits" >"$work/log" 2>&1; then
    echo "the builtins check passed an SBOM that gives the builtin the MIT License"
    exit 1
fi
echo "the builtins check: $(tail -1 "$work/log")"
/usr/bin/python3 .ci/steps/lib/downloads_sbom.py start_files "$sbom" "$(basename "$deb")" "$(basename "$rpm")"
/usr/bin/python3 .ci/steps/lib/downloads_sbom.py metadata "$sbom" cmake/toolchains/zig/package-lock.json
/usr/bin/python3 .ci/steps/lib/downloads_sbom.py contents "$sbom" "$first_linux"

# The tripwire on each link (packaging/sbom.py part), on records as
# link_record.sh writes them, with LLD's map: an archive that is neither
# ours nor a component's fails, naming it, and so does musl's iconv taken
# in; the same record with neither passes, for the first Linux tool. And
# musl's licence follows what the map shows taken: memcpy.o gives it
# BSD-2-Clause besides MIT, with that licence's text in its notice, for a
# 32-bit ARM tool alone.
trip=$work/tripwire
mkdir -p "$trip/cache/o/1" "$trip/build/app/CMakeFiles/binary_digits.dir" "$trip/build/app/extra"
touch "$trip/cache/o/1/libc.a" "$trip/build/app/CMakeFiles/binary_digits.dir/main.cpp.o" \
    "$trip/build/app/extra/libextra.a"
# map_row FILE: a row of LLD's map for an input section of FILE.
map_row() {
    printf '%16x %16x %8x %5d         %s:(.text)\n' 4096 4096 16 4 "$1"
}
armv7_tool=$work/binary_digits-$version-armv7-linux-musleabihf/binary_digits
for fault in archive iconv none memcpy arm-memcpy; do
    extra=
    member=exit.o
    program=$work/${first_linux%.tar.gz}/binary_digits
    case $fault in
        archive) extra=extra/libextra.a expected="family musl: $trip/build/app/extra/libextra.a" ;;
        iconv) member=iconv.o expected="musl's iconv (libc.a(iconv.o)) is linked into" ;;
        memcpy) member=memcpy.o ;;
        arm-memcpy) member=memcpy.o program=$armv7_tool ;;
    esac
    { echo "$trip/build/app"
      echo "ld.lld -pie -o ../binary_digits CMakeFiles/binary_digits.dir/main.cpp.o $extra $trip/cache/o/1/libc.a"
      echo "             VMA              LMA     Size Align Out     In      Symbol"
      map_row CMakeFiles/binary_digits.dir/main.cpp.o
      map_row "$trip/cache/o/1/libc.a($trip/cache/o/2/$member)"
    } >"$trip/record"
    if ZIG_GLOBAL_CACHE_DIR=$trip/cache BINARY_DIGITS_ZIG=$(cmake/toolchains/zig/install.sh) \
        /usr/bin/python3 packaging/sbom.py part musl "$program" \
        "$trip/record" "$trip/build" "$trip/part-$fault" >"$trip/log" 2>&1; then
        case $fault in
            none) echo "the tripwire passes the record of a link of ours and musl's alone" ;;
            memcpy | arm-memcpy)
                licence=$(/usr/bin/python3 -c 'import json, sys
part = json.load(open(sys.argv[1]))["contains"][0]
print(" AND ".join(entry.get("expression") or entry["license"]["id"] for entry in part["licenses"]))' \
                    "$trip/part-$fault/part.json")
                expected_licence=MIT
                [ "$fault" = memcpy ] || expected_licence="MIT AND BSD-2-Clause"
                [ "$licence" = "$expected_licence" ] ||
                    { echo "musl's licence, with $member taken by $program: $licence"; exit 1; }
                if [ "$fault" = arm-memcpy ] &&
                    ! grep -qF 'Copyright (C) 2008 The Android Open Source Project' \
                        "$trip/part-$fault/notices/LICENSE.musl"; then
                    echo "LICENSE.musl of an ARM tool that holds the ARM memcpy lacks its copyright"
                    exit 1
                fi
                echo "musl's licence, with $member taken by $(basename "$(dirname "$program")"): $licence" ;;
            *) echo "the tripwire let the link record with $fault through"; exit 1 ;;
        esac
    elif [[ " none memcpy arm-memcpy " == *" $fault "* ]] || ! grep -qF "$expected" "$trip/log"; then
        cat "$trip/log"
        exit 1
    else
        echo "the tripwire: $(tail -1 "$trip/log")"
    fi
done

# Signed checksums: packaging/sign.sh with a key made here and thrown away;
# verified as a user would, with the release named in the trusted comment;
# a changed SHA256SUMS fails.
minisign -G -W -p "$work/test.pub" -s "$work/test.key" >/dev/null
packaging/sign.sh "$work/downloads" "$work/test.key" "$work/test.pub"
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
# sign.sh with a key file that is no key, with a key that is not the
# published one, and with no published key: it fails, and the good
# signature stays as it was.
cp "$work/downloads/SHA256SUMS.minisig" "$work/good.minisig"
echo "not a key" >"$work/bad.key"
minisign -G -W -p "$work/other.pub" -s "$work/other.key" >/dev/null
for refused in "a bad key:$work/bad.key:$work/test.pub" \
    "a key other than the published one:$work/other.key:$work/test.pub" \
    "no published key:$work/test.key:$work/none.pub"; do
    IFS=: read -r what secret public <<<"$refused"
    if packaging/sign.sh "$work/downloads" "$secret" "$public" </dev/null >"$work/sign.log" 2>&1; then
        cat "$work/sign.log"
        echo "sign.sh signed with $what"
        exit 1
    fi
    cmp -s "$work/good.minisig" "$work/downloads/SHA256SUMS.minisig" ||
        { echo "sign.sh with $what lost the good signature"; exit 1; }
    echo "sign.sh with $what: refused ($(tail -1 "$work/sign.log")), the signature as it was"
done
[ -f packaging/minisign.pub ] || ! packaging/sign.sh "$work/downloads" "$work/test.key" >/dev/null 2>&1 ||
    { echo "sign.sh signed though packaging/minisign.pub is not published"; exit 1; }
# A download changed after SHA256SUMS was made, or one it does not list
# (a name beginning with a dot too): sign.sh refuses to sign.
for change in changed unlisted hidden; do
    cp -R "$work/downloads" "$work/$change"
    case $change in
        changed) printf 'x' >>"$work/$change/$(basename "$sbom")" ;;
        unlisted) echo extra >"$work/$change/extra.txt" ;;
        hidden) echo extra >"$work/$change/.extra" ;;
    esac
    if packaging/sign.sh "$work/$change" "$work/test.key" "$work/test.pub" >"$work/sign.log" 2>&1; then
        cat "$work/sign.log"
        echo "sign.sh signed a folder with a $change file"
        exit 1
    fi
    grep -q 'nothing signed' "$work/sign.log" || { cat "$work/sign.log"; exit 1; }
    cmp -s "$work/good.minisig" "$work/$change/SHA256SUMS.minisig" ||
        { echo "sign.sh changed the signature of a folder it refused"; exit 1; }
    echo "sign.sh with a $change file: refused ($(head -1 "$work/sign.log"))"
done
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


# release.sh names what it makes: in a clone with a tracked file changed it
# refuses, and so it does with an exported SOURCE_DATE_EPOCH that is not the
# commit's time, and where a local export-ignore leaves a tracked file out
# of the source archive; none makes anything.
for refusal in uncommitted epoch ignored; do
    clone=$work/$refusal
    git clone -q . "$clone"
    environment=()
    case $refusal in
        uncommitted)
            echo "# changed" >>"$clone/packaging/release.sh"
            expected='uncommitted changes'
            ;;
        epoch)
            environment=(SOURCE_DATE_EPOCH=1)
            expected='SOURCE_DATE_EPOCH is'
            ;;
        ignored)
            echo "SECURITY.md export-ignore" >>"$clone/.git/info/attributes"
            expected="does not hold exactly HEAD's tracked files"
            ;;
    esac
    if env "${environment[@]}" "$clone/packaging/release.sh" "$work/refused-$refusal" >"$work/refusal.log" 2>&1; then
        echo "release.sh made downloads with the $refusal refusal's cause"
        exit 1
    fi
    grep -q "$expected" "$work/refusal.log" || { cat "$work/refusal.log"; exit 1; }
    [ -z "$(ls -A "$work/refused-$refusal" 2>/dev/null)" ] || { echo "release.sh refused but made files"; exit 1; }
    echo "release.sh refuses: $(grep -m1 "$expected" "$work/refusal.log")"
done
