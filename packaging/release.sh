#!/usr/bin/env bash
# Makes every download of a release into OUTDIR (new or empty), and
# SHA256SUMS over them: the source archive (git archive of HEAD); for each
# target of the table with a download, its tarball or ZIP; the .deb and the
# .rpm; the SBOM. All but the source archive are built from that archive,
# unpacked, with every time stamp the commit's (SOURCE_DATE_EPOCH) and zig
# in a cache of its own, so the same commit gives the same bytes.
# docs/releasing.md says what each holds, and how to sign (sign.sh).
# Needs what the check below lists, and the pinned zig, which
# cmake/toolchains/zig/install.sh installs (BINARY_DIGITS_ZIG may name it).
# Refuses uncommitted changes to tracked files (the downloads are named
# after HEAD), an exported SOURCE_DATE_EPOCH that is not HEAD's commit
# time, and a source archive without exactly HEAD's tracked files (as a
# local export-ignore attribute would make).
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
changes=$(git -C "$source_dir" status --porcelain --untracked-files=no)
if [ -n "$changes" ]; then
    { echo "release: the checkout has uncommitted changes to tracked files:"; echo "$changes"
      echo "release: the downloads are made of HEAD, which does not hold them, and would be"
      echo "named after it; commit them (on a branch of your own to try them)"
    } >&2
    exit 2
fi
commit_time=$(git -C "$source_dir" log -1 --no-show-signature --format=%ct)
if [ -n "${SOURCE_DATE_EPOCH+set}" ] && [ "$SOURCE_DATE_EPOCH" != "$commit_time" ]; then
    echo "release: SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not HEAD's commit time, $commit_time:" \
        "every download would carry it and differ from the published ones; unset it" >&2
    exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
if [ -n "$(ls -A "$out")" ]; then
    echo "release: $out is not empty" >&2
    exit 2
fi
# What it needs: Debian's python3 (/usr/bin/python3), for which Debian's
# packages of these modules are made: pyelftools, pefile, macholib,
# python3-debian and license-expression.
python=/usr/bin/python3
missing=()
for command in git cmake g++ dpkg-deb dpkg-shlibdeps rpmbuild rpm2archive x86_64-w64-mingw32-g++-posix \
    llvm-strip strip-nondeterminism "$python"; do
    command -v "$command" >/dev/null 2>&1 || missing+=("$command")
done
for module in elftools pefile macholib debian license_expression; do
    "$python" -c "import $module" 2>/dev/null || missing+=("the Python module $module")
done
[ -f /usr/include/bash/builtins.h ] || missing+=("/usr/include/bash/builtins.h (bash-builtins)")
if [ ${#missing[@]} -gt 0 ]; then
    echo "release: not found: ${missing[*]}; .ci/lib/install_tools.sh installs them (Debian, as root)" >&2
    exit 2
fi
# The pinned zig, checked whole (what it links into the tools and the
# versions the SBOM gives come from its lib/): installed where it is
# missing, or the one BINARY_DIGITS_ZIG names, which must be the same.
if [ -n "${BINARY_DIGITS_ZIG-}" ]; then
    zig=$("$source_dir/cmake/toolchains/zig/install.sh" --check "$BINARY_DIGITS_ZIG")
else
    zig=$("$source_dir/cmake/toolchains/zig/install.sh")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# zig's cache, its own and empty: what zig builds and links into the tools
# (musl, compiler_rt, MinGW-w64) is built from the checked package, so that
# nothing another cache holds can reach a download; sbom.py takes only what
# lies in it as zig's.
export ZIG_GLOBAL_CACHE_DIR=$work/zig-cache ZIG_LOCAL_CACHE_DIR=$work/zig-cache BINARY_DIGITS_ZIG=$zig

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
tar xzf "$archive" -C "$work"
src=$work/$name
# Exactly HEAD's tracked files, and the two files the archive adds.
listed=$(tar tzf "$archive" | sed -n "s|^$name/||p" | grep -v -e '/$' -e '^$' | LC_ALL=C sort)
tracked=$({ git -C "$source_dir" -c core.quotePath=false ls-tree -r --name-only HEAD
    printf '%s\n' PACKAGE_VERSION SOURCE_DATE_EPOCH; } | LC_ALL=C sort)
if [ "$listed" != "$tracked" ]; then
    echo "release: the source archive does not hold exactly HEAD's tracked files" \
        "(an export-ignore attribute?):" >&2
    diff <(echo "$tracked") <(echo "$listed") >&2 || true
    exit 1
fi
cp "$archive" "$out/binary_digits-$version.tar.gz"
SOURCE_DATE_EPOCH=$(cat "$src/SOURCE_DATE_EPOCH")
export SOURCE_DATE_EPOCH

# build PRESET [CMAKE_ARGUMENT...]: a Release build of the tool alone, in
# $work/PRESET, each program linked once, as it ships; link_record.sh
# writes what each link took in beside it (PROGRAM.link).
build() {
    local preset=$1
    shift
    echo "$preset"
    (cd "$src" && quietly cmake --preset "$preset" -B "$work/$preset" -DCMAKE_BUILD_TYPE=Release \
        -DBINARY_DIGITS_TESTS=OFF -DCMAKE_CXX_LINKER_LAUNCHER="$src/packaging/link_record.sh" "$@")
    quietly cmake --build "$work/$preset"
}

# part PRESET FAMILY PROGRAM [bash=VERSION,MINIMUM]: what PROGRAM of the
# build of PRESET took in, of the components of FAMILY, with their
# notices, and what it needs, into PROGRAM.part (packaging/sbom.py); fails
# on anything else.
part() {
    quietly "$python" "$src/packaging/sbom.py" part "$2" "$3" "$3.link" "$work/$1" "$3.part" ${4:+"$4"}
}

# tarball FOLDER PRESET: FOLDER.tar.gz, one folder of that name, from the
# build of PRESET: the tool, its manual page, LICENSE, the notices of what
# else the tool holds, and README.txt, which ends by saying what is inside;
# modes and owners are not the builder's.
tarball() {
    local folder=$1
    local stage=$work/stage/$folder
    mkdir -p "$stage"
    cp "$work/$2/binary_digits" "$work/$2/binary_digits.1" "$src/LICENSE" "$stage/"
    find "$work/$2/binary_digits.part/notices" -type f -exec cp {} "$stage/" \;
    { cat "$src/packaging/unix/README.txt"; echo; sed "s/binary_digits-VERSION/binary_digits-$version/" \
        "$work/$2/binary_digits.part/inside.txt"; } >"$stage/README.txt"
    chmod 0755 "$stage" "$stage/binary_digits"
    find "$stage" -type f ! -name binary_digits -exec chmod 0644 {} +
    tar -C "$work/stage" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
        --numeric-owner --format=gnu -cf - "$folder" | gzip -9n >"$out/$folder.tar.gz"
    printf '%s\t%s\t%s\n' "$folder.tar.gz" "$stage/binary_digits" "$work/$2/binary_digits.part" >>"$work/downloads"
}

# Every download but the packages is a target of the table
# (cmake/targets.cmake) with a download: NAME.tar.gz, the tool of a Linux or
# macOS target; NAME.zip, the Windows ZIP. Each tool is linked once, as it
# ships: stripped as it is linked (the x64 .exe by cpack, after), which
# also drops the build paths that debug information and macOS's debug map
# would hold. Nothing here links the C++ library, not even configure's
# checks, so zig builds none; and configure's checks link as the tool
# does (stripped, and on Linux position-independent, as the static-pie
# tool is), so that zig builds the one C library the tool takes.
while IFS=$'\t' read -r preset download system needs; do
    [ "$download" != - ] || continue
    file=${download/-V-/-$version-}
    zig_option=()
    [[ " $needs " != *" zig "* ]] || zig_option=(-DBINARY_DIGITS_ZIG="$zig")
    case $system:$file in
        Linux:*.tar.gz)
            # static-pie, with musl.
            build "$preset" "${zig_option[@]}" -DCMAKE_CXX_FLAGS=-fPIE -DCMAKE_EXE_LINKER_FLAGS="-s -nostdlib++ -fPIE"
            part "$preset" musl "$work/$preset/binary_digits"
            tarball "${file%.tar.gz}" "$preset"
            ;;
        Darwin:*.tar.gz)
            # zig signs its arm64 output ad hoc, after the link, over every
            # page, and macOS on Apple silicon kills a program whose pages
            # no longer match, so nothing may strip or otherwise edit these
            # afterwards.
            build "$preset" "${zig_option[@]}" -DCMAKE_EXE_LINKER_FLAGS="-s -nostdlib++"
            part "$preset" macos "$work/$preset/binary_digits"
            tarball "${file%.tar.gz}" "$preset"
            ;;
        Windows:*.zip)
            # cpack's ZIP keeps the builder's time zone, owner and file
            # order; strip-nondeterminism sets every member's time to
            # SOURCE_DATE_EPOCH and puts them in order.
            if [ ${#zig_option[@]} -eq 0 ]; then
                build "$preset"
                part "$preset" mingw-w64 "$work/$preset/binary_digits.exe"
            else
                build "$preset" "${zig_option[@]}" -DCMAKE_EXE_LINKER_FLAGS="-s -nostdlib++"
                part "$preset" zig-windows "$work/$preset/binary_digits.exe"
            fi
            sed -i "s/binary_digits-VERSION/binary_digits-$version/" "$work/$preset/binary_digits.exe.part/inside.txt"
            (cd "$work/$preset" && quietly cpack -G ZIP \
                -D CPACK_BINARY_DIGITS_NOTICES="$work/$preset/binary_digits.exe.part" \
                -D CPACK_PACKAGE_FILE_NAME="${file%.zip}")
            quietly strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$work/$preset/$file"
            cp "$work/$preset/$file" "$out/"
            mkdir -p "$work/unzipped"
            (cd "$work/unzipped" && cmake -E tar xf "$out/$file")
            printf '%s\t%s\t%s\n' "$file" "$work/unzipped/${file%.zip}/binary_digits.exe" \
                "$work/$preset/binary_digits.exe.part" >>"$work/downloads"
            ;;
        *)
            echo "release: $preset: no way to make $download for $system" >&2
            exit 2
            ;;
    esac
done < <(cmake -D "fields=preset download system needs" -P "$src/cmake/targets.cmake")

# The Debian package and the RPM, for glibc on x86_64: the tool and the bash
# builtin in each, what their links took in besides our code, and what
# they need, the builtin bash too: the bash whose headers it was built
# with, and the oldest it works in, as the README says (fresh_machines runs
# its test there).
build release
bash_version=$(sed -n 's/^#define DISTVERSION "\(.*\)"$/\1/p' \
    "$(sed -n 's/^BINARY_DIGITS_BASH_INCLUDE_DIR:PATH=//p' "$work/release/CMakeCache.txt")/version.h")
oldest_bash=$(sed -n 's/^.*It works in bash \([0-9.]*\) (its tests pass in Debian 11.*$/\1/p' \
    "$src/README.md")
[ -n "$oldest_bash" ] || { echo "release: README.md names no oldest bash for the builtin" >&2; exit 1; }
[ -f "$work/release/bash/binary_digits" ] ||
    { echo "release: the build made no bash builtin: it did not find bash's headers" >&2; exit 1; }
part release glibc "$work/release/binary_digits"
part release glibc "$work/release/bash/binary_digits" "bash=$bash_version,$oldest_bash"
(cd "$work/release" && quietly cpack -G DEB && quietly cpack -G RPM)
cp "$work"/release/*.deb "$work"/release/*.rpm "$out/"
deb=$(cd "$out" && echo *.deb)
rpm=$(cd "$out" && echo *.rpm)
deb_listing=$(LC_ALL=C dpkg-deb -c "$out/$deb")
grep -q ' \./usr/lib/bash/binary_digits$' <<<"$deb_listing" ||
    { echo "release: the .deb holds no bash builtin" >&2; exit 1; }
dpkg-deb --fsys-tarfile "$out/$deb" | tar -xO ./usr/bin/binary_digits >"$work/deb-tool"
dpkg-deb --fsys-tarfile "$out/$deb" | tar -xO ./usr/lib/bash/binary_digits >"$work/deb-builtin"
cp "$out/$rpm" "$work/package.rpm"
quietly rpm2archive "$work/package.rpm"
tar -xzOf "$work/package.rpm.tgz" ./usr/bin/binary_digits >"$work/rpm-tool"
tar -xzOf "$work/package.rpm.tgz" ./usr/lib/bash/binary_digits >"$work/rpm-builtin"
for package in deb rpm; do
    printf '%s\t%s\t%s\t%s\t%s\n' "${!package}" "$work/$package-tool" "$work/release/binary_digits.part" \
        "$work/$package-builtin" "$work/release/bash/binary_digits.part" >>"$work/downloads"
done
echo "binary_digits-$version.tar.gz" >>"$work/downloads"

# The bill of materials, CycloneDX 1.6 (packaging/sbom.py), with the tools
# that built the downloads (zig with the npm package it came from, at the
# integrity its lock file pins) and the strip programs that rewrote them.
package=$("$python" -c 'import base64, json, sys
lock = json.load(open(sys.argv[1]))["packages"]
name, entry = next((name.split("node_modules/")[-1], entry) for name, entry in lock.items() if name)
version, escaped = entry["version"], name.replace("@", "%40")
print(f"{name}={version} pkg:npm/{escaped}@{version}",
      base64.b64decode(entry["integrity"].split("-", 1)[1]).hex())' "$src/cmake/toolchains/zig/package-lock.json")
deb_version() { dpkg-query -W -f='${Version}' "$1"; }
quietly "$python" "$src/packaging/sbom.py" write "$out" "$version" "$SOURCE_DATE_EPOCH" "$work/downloads" \
    "zig=$("$zig" version)" "$package" "g++=$(g++ -dumpfullversion)" \
    "x86_64-w64-mingw32-g++-posix=$(deb_version g++-mingw-w64-x86-64-posix)" \
    "cmake=$(cmake --version | sed -n 's/^cmake version //p')" "strip=$(deb_version binutils)" \
    "x86_64-w64-mingw32-strip=$(deb_version binutils-mingw-w64-x86-64)" \
    "strip-nondeterminism=$(deb_version strip-nondeterminism)"

# In byte order, whatever the builder's locale.
(cd "$out" && export LC_ALL=C && sha256sum -- * >SHA256SUMS)
echo "made in $out:"
(cd "$out" && ls -l)
