#!/usr/bin/env bash
# Makes every download of a release into OUTDIR (new or empty), the same
# bytes for the same commit: the source archive (git archive of HEAD); built
# from it, each target's tarball or ZIP, the .deb, the .rpm, the static
# tools' .debs and RPMs, and the SBOM; and SHA256SUMS. docs/releasing.md says what each holds and needs.
set -euo pipefail
# refuse STATUS MESSAGE...: stops with MESSAGE.
refuse() { printf 'release: %s\n' "${@:2}" >&2; exit "$1"; }
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
changes=$(git -C "$source_dir" status --porcelain --untracked-files=no)
[ -z "$changes" ] || refuse 2 "the checkout has uncommitted changes to tracked files:"$'\n'"$changes" \
    "the downloads are made of HEAD, which does not hold them; commit them"
commit_time=$(git -C "$source_dir" log -1 --no-show-signature --format=%ct)
[ -z "${SOURCE_DATE_EPOCH+set}" ] || [ "$SOURCE_DATE_EPOCH" = "$commit_time" ] ||
    refuse 2 "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not HEAD's commit time, $commit_time:" \
        "every download would carry it and differ from the published ones; unset it"
mkdir -p "$1"
out=$(cd "$1" && pwd)
[ -z "$(ls -A "$out")" ] || refuse 2 "$out is not empty"
# Debian's python3, for which Debian's packages of these modules are made.
python=/usr/bin/python3
missing=()
for command in git cmake g++ dpkg-deb dpkg-shlibdeps rpmbuild rpm2archive x86_64-w64-mingw32-g++-posix \
    llvm-strip strip-nondeterminism "$python"; do
    command -v "$command" >/dev/null 2>&1 || missing+=("$command")
done
for module in elftools pefile macholib license_expression; do
    "$python" -c "import $module" 2>/dev/null || missing+=("the Python module $module")
done
[ -f /usr/include/bash/builtins.h ] || missing+=("/usr/include/bash/builtins.h (bash-builtins)")
[ ${#missing[@]} -eq 0 ] || refuse 2 "not found: ${missing[*]}; .ci/run --install release_downloads installs them"
# The pinned zig, checked whole: installed where it is missing, or the one
# BINARY_DIGITS_ZIG names, which must be the same.
zig=$("$source_dir/cmake/toolchains/zig/install.sh" ${BINARY_DIGITS_ZIG:+--check "$BINARY_DIGITS_ZIG"})
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# zig's cache, its own and empty, so that nothing another cache holds can
# reach a download; sbom.py takes only what lies in it as zig's.
export ZIG_GLOBAL_CACHE_DIR=$work/zig-cache ZIG_LOCAL_CACHE_DIR=$work/zig-cache BINARY_DIGITS_ZIG=$zig

# quietly COMMAND...: runs COMMAND, showing its output only if it fails.
quietly() {
    "$@" >"$work/output" 2>&1 || { cat "$work/output" >&2; echo "release: failed: $*" >&2; exit 1; }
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
    echo "release: the source archive does not hold exactly HEAD's tracked files (export-ignore?):" >&2
    diff <(echo "$tracked") <(echo "$listed") >&2 || true
    exit 1
fi
cp "$archive" "$out/binary_digits-$version.tar.gz"
echo "binary_digits-$version.tar.gz" >"$work/downloads"
SOURCE_DATE_EPOCH=$(<"$src/SOURCE_DATE_EPOCH")
export SOURCE_DATE_EPOCH

# build PRESET [CMAKE_ARGUMENT...]: a Release build of the tool alone, in
# $work/PRESET, each program linked once, as it ships; link_record.sh
# writes what each link took in beside it (PROGRAM.link).
build() {
    echo "$1"
    (cd "$src" && quietly cmake --preset "$1" -B "$work/$1" -DCMAKE_BUILD_TYPE=Release \
        -DBINARY_DIGITS_TESTS=OFF -DCMAKE_CXX_LINKER_LAUNCHER="$src/packaging/link_record.sh" "${@:2}")
    quietly cmake --build "$work/$1"
}

# part PRESET FAMILY PROGRAM [bash=VERSION,MINIMUM]: what PROGRAM's link
# took in, of FAMILY's components, and what it needs, into PROGRAM.part
# (packaging/sbom.py); fails on anything else.
part() {
    quietly "$python" "$src/packaging/sbom.py" part "$2" "$3" "$3.link" "$work/$1" "$3.part" ${4:+"$4"}
}

# download FILE PRESET FAMILY: the download FILE (NAME.tar.gz or NAME.zip)
# of one folder NAME: the tool of PRESET, LICENSE, README.txt, which ends by
# saying what is inside, and the notices of what else the tool holds; on
# Unix the manual page too, on Windows what cpack would pack, the tool
# stripped as cpack strips it. Modes, owners, times and order are not the
# builder's.
download() {
    local kind=${1##*.} folder=${1%.zip} build=$work/$2 program stage
    folder=${folder%.tar.gz} && stage=$work/stage/$folder
    if [ "$kind" = zip ]; then
        quietly cmake --install "$build" --prefix "$stage" --strip
        program=binary_digits.exe
    else
        mkdir -p "$stage"
        cp "$build/binary_digits" "$build/binary_digits.1" "$src/LICENSE" "$src/packaging/unix/README.txt" "$stage/"
        program=binary_digits
    fi
    part "$2" "$3" "$build/$program"
    find "$build/$program.part/notices" -type f -exec cp {} "$stage/" \;
    { echo; cat "$build/$program.part/inside.txt"; } >>"$stage/README.txt"
    chmod -R u=rwX,go=rX "$stage"
    if [ "$kind" != zip ]; then
        tar -C "$work/stage" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
            --numeric-owner --format=gnu -cf - "$folder" | gzip -9n >"$out/$1"
    else
        (cd "$work/stage" && find "$folder" -type f | LC_ALL=C sort >"$work/files" &&
            quietly cmake -E tar cf "$out/$1" --format=zip --files-from="$work/files")
        # libarchive's ZIP keeps the builder's time zone and owner.
        quietly strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$out/$1"
    fi
    printf '%s\t%s\t%s\n' "$1" "$stage/$program" "$build/$program.part" >>"$work/downloads"
}

# Each target of the table (cmake/targets.cmake) with a download. Its tool
# is linked once, as it ships: stripped (the x64 .exe at install), without
# the C++ library, on Linux static-pie (-fPIE, which zig's toolchain file
# gives the compiler too). zig signs a macOS arm64 tool over every page
# after the link: nothing may strip or edit it then.
# The targets with a .deb or an RPM of their static tool (pairs of PRESET
# and the package's architecture), made after the amd64 .deb and the
# x86_64 RPM, whose changelogs they take.
static_debs=()
static_rpms=()
while IFS=$'\t' read -r preset download deb_arch rpm_arch system needs; do
    [ "$download" != - ] || continue
    [ "$deb_arch" = - ] || static_debs+=("$preset" "$deb_arch")
    [ "$rpm_arch" = - ] || static_rpms+=("$preset" "$rpm_arch")
    zig_option=()
    [[ " $needs " != *" zig "* ]] || zig_option=(-DBINARY_DIGITS_ZIG="$zig")
    # The toolchain family (packaging/components.toml), and the build's flags.
    stripped=-DCMAKE_EXE_LINKER_FLAGS="-s -nostdlib++"
    case $system:${#zig_option[@]} in
        Linux:1) family=musl flags=("$stripped -fPIE") ;;
        Darwin:1) family=macos flags=("$stripped") ;;
        Windows:1) family=zig-windows flags=("$stripped") ;;
        Windows:0) family=mingw-w64 flags=() ;;
        *) refuse 2 "$preset: no way to make $download for $system" ;;
    esac
    build "$preset" "${zig_option[@]}" "${flags[@]}"
    download "${download/-V-/-$version-}" "$preset" "$family"
done < <(cmake -D "fields=preset download deb rpm system needs" -P "$src/cmake/targets.cmake")

# The .deb and the .rpm, for glibc on x86_64: the tool and the bash builtin
# in each, which needs the bash whose headers it was built with, and works
# in the oldest that cmake/bash_builtin.cmake names (fresh_machines runs its
# test there).
build release
bash_version=$(sed -n 's/^#define DISTVERSION "\(.*\)"$/\1/p' \
    "$(sed -n 's/^BINARY_DIGITS_BASH_INCLUDE_DIR:PATH=//p' "$work/release/CMakeCache.txt")/version.h")
oldest_bash=$(sed -n 's/^BINARY_DIGITS_OLDEST_BASH:INTERNAL=//p' "$work/release/CMakeCache.txt")
[ -n "$oldest_bash" ] || refuse 1 "the build names no oldest bash for the builtin"
[ -f "$work/release/bash/binary_digits" ] || refuse 1 "no bash builtin: no bash headers?"
part release glibc "$work/release/binary_digits"
part release glibc "$work/release/bash/binary_digits" "bash=$bash_version,$oldest_bash"
(cd "$work/release" && quietly cpack -G DEB && quietly cpack -G RPM)
cp "$work"/release/*.deb "$work"/release/*.rpm "$out/"
deb=$(cd "$out" && echo *.deb)
rpm=$(cd "$out" && echo *.rpm)
dpkg-deb -x "$out/$deb" "$work/deb"
(mkdir "$work/rpm" && cd "$work/rpm" && rpm2archive - <"$out/$rpm" | tar -xz)
for package in deb rpm; do
    printf '%s\t%s\t%s\t%s\t%s\n' "${!package}" "$work/$package/usr/bin/binary_digits" \
        "$work/release/binary_digits.part" "$work/$package/usr/lib/bash/binary_digits" \
        "$work/release/bash/binary_digits.part" >>"$work/downloads"
done

# static_deb PRESET ARCH: binary-digits_VERSION-1_ARCH.deb, the Debian
# package of PRESET's static tool for the Debian architecture ARCH: the
# tarball's own tool and manual page; in its doc folder, the amd64
# package's changelogs and copyright, less the builtin's terms and with
# the static tool's (packaging/debian/copyright-static), and the notices
# of what the tool links in; and the lintian override of a static-pie
# program. It depends on nothing. Modes, owners and times are not the
# builder's.
static_deb() {
    local build=$work/$1 root=$work/static-deb-$2 name control description
    local doc=$root/usr/share/doc/binary-digits
    name=binary-digits_$(dpkg-deb -f "$out/$deb" Version)_$2.deb
    mkdir -p "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/man/man1" "$doc" "$root/usr/share/lintian/overrides"
    cp "$build/binary_digits" "$root/usr/bin/"
    gzip -9n <"$build/binary_digits.1" >"$root/usr/share/man/man1/binary_digits.1.gz"
    cp "$work/deb/usr/share/doc/binary-digits/changelog.Debian.gz" \
        "$work/deb/usr/share/doc/binary-digits/changelog.gz" "$doc/"
    find "$build/binary_digits.part/notices" -type f -exec cp {} "$doc/" \;
    "$python" - "$work/deb/usr/share/doc/binary-digits/copyright" \
        "$src/packaging/debian/copyright-bash-builtin" "$src/packaging/debian/copyright-static" \
        >"$doc/copyright" <<'PYTHON'
import sys
copyright, builtin, static = (open(path, encoding="utf-8").read() for path in sys.argv[1:])
if builtin not in copyright:
    sys.exit(f"release: {sys.argv[1]} does not end with the builtin's terms")
sys.stdout.write(copyright.replace("\n" + builtin, "") + "\n" + static)
PYTHON
    cp "$src/packaging/debian/lintian-overrides-static" "$root/usr/share/lintian/overrides/binary-digits"
    # The amd64 package's fields, and the first paragraph of its
    # description, which the builtin's follows.
    control=$(dpkg-deb -f "$out/$deb" Package Version Maintainer Section Priority)
    description=$(dpkg-deb -f "$out/$deb" Description | sed '/^ \.$/,$d')
    {
        echo "$control"
        echo "Architecture: $2"
        # In KiB, as dpkg-gencontrol counts: each file rounded up, and
        # each folder one, whatever the builder's file system.
        echo "Installed-Size: $(find "$root/usr" -printf '%y %s\n' |
            awk '{ kib += $1 == "f" ? int(($2 + 1023) / 1024) : 1 } END { print kib }')"
        echo "Description: $description"
        echo " ."
        cat "$src/packaging/debian/description-static"
    } >"$root/DEBIAN/control"
    (cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
    chmod -R u=rwX,go=rX "$root"
    find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    quietly dpkg-deb --root-owner-group -Zxz --build "$root" "$out/$name"
    dpkg-deb -x "$out/$name" "$work/extracted-$2"
    printf '%s\t%s\t%s\n' "$name" "$work/extracted-$2/usr/bin/binary_digits" \
        "$build/binary_digits.part" >>"$work/downloads"
}
for ((i = 0; i < ${#static_debs[@]}; i += 2)); do
    static_deb "${static_debs[i]}" "${static_debs[i + 1]}"
done

# static_rpm PRESET ARCH: binary-digits-VERSION-1.ARCH.rpm, the RPM of
# PRESET's static tool for the RPM architecture ARCH: the tarball's own
# tool and manual page, its licence and the tarball's notices marked as
# licences, and CHANGELOG.md; the x86_64 RPM's tags, changelog and the
# first paragraph of its description; a License tag of our code's MIT and
# what the tool links in. It requires nothing. rpmbuild changes no file
# (no strip, no compression), and takes every time from SOURCE_DATE_EPOCH.
static_rpm() {
    local build=$work/$1 stage=$work/static-rpm-$2 top=$work/rpmbuild-$2 name license tag
    mkdir -p "$stage/usr/bin" "$stage/usr/share/man/man1" "$stage/usr/share/licenses/binary-digits" \
        "$stage/usr/share/doc/binary-digits" "$top"
    cp "$build/binary_digits" "$stage/usr/bin/"
    gzip -9n <"$build/binary_digits.1" >"$stage/usr/share/man/man1/binary_digits.1.gz"
    cp "$src/LICENSE" "$stage/usr/share/licenses/binary-digits/"
    find "$build/binary_digits.part/notices" -type f -exec cp {} "$stage/usr/share/licenses/binary-digits/" \;
    cp "$work/rpm/usr/share/doc/binary-digits/CHANGELOG.md" "$stage/usr/share/doc/binary-digits/"
    license=$("$python" -c 'import json, sys
names = ["MIT"]
for linked in json.load(open(sys.argv[1]))["contains"]:
    for entry in linked["licenses"]:
        for name in (entry.get("expression") or entry["license"].get("id") or entry["license"]["name"]).split(" AND "):
            names += [] if name in names else [name]
print(" AND ".join(names))' "$build/binary_digits.part/part.json")
    # In the C locale and UTC, whatever the builder's: rpm writes and reads
    # the changelog's dates in the locale's words and the zone's days.
    x86_64_tag() { LC_ALL=C TZ=UTC rpm -qp --queryformat "%{$1}" "$out/$rpm"; }
    {
        echo '%global debug_package %{nil}'
        echo '%global __os_install_post %{nil}'
        echo '%global _build_id_links none'
        echo '%define _buildhost reproducible'
        echo '%define use_source_date_epoch_as_buildtime 1'
        echo '%define clamp_mtime_to_source_date_epoch 1'
        echo "%define packager $(x86_64_tag PACKAGER)"
        for tag in Name Version Release Summary Group; do
            echo "$tag: $(x86_64_tag "$tag")"
        done
        echo "License: $license"
        echo '%description'
        x86_64_tag DESCRIPTION | sed '/^$/,$d'
        echo '%install'
        echo 'cp -a %{stage}/. %{buildroot}/'
        echo '%files'
        echo '%attr(0755,root,root) /usr/bin/binary_digits'
        echo '%attr(0644,root,root) /usr/share/man/man1/binary_digits.1.gz'
        (cd "$stage" && find usr/share/licenses -type f | LC_ALL=C sort | sed 's|^|%license /|')
        echo '%doc /usr/share/doc/binary-digits/CHANGELOG.md'
        echo '%changelog'
        LC_ALL=C TZ=UTC rpm -qp --changelog "$out/$rpm"
    } >"$top/binary-digits.rpmbuild"
    chmod -R u=rwX,go=rX "$stage"
    quietly env LC_ALL=C TZ=UTC rpmbuild -bb --target "$2-linux" --define "_topdir $top" --define "stage $stage" \
        "$top/binary-digits.rpmbuild"
    name=$(cd "$top/RPMS/$2" && echo binary-digits-*."$2".rpm)
    cp "$top/RPMS/$2/$name" "$out/"
    (mkdir "$work/extracted-rpm-$2" && cd "$work/extracted-rpm-$2" && rpm2archive - <"$out/$name" | tar -xz)
    printf '%s\t%s\t%s\n' "$name" "$work/extracted-rpm-$2/usr/bin/binary_digits" \
        "$build/binary_digits.part" >>"$work/downloads"
}
for ((i = 0; i < ${#static_rpms[@]}; i += 2)); do
    static_rpm "${static_rpms[i]}" "${static_rpms[i + 1]}"
done

# The bill of materials (packaging/sbom.py), with the tools that built the
# downloads (zig, and the npm package it came from) and rewrote them.
deb_version() { dpkg-query -W -f='${Version}' "$1"; }
quietly "$python" "$src/packaging/sbom.py" write "$out" "$version" "$SOURCE_DATE_EPOCH" "$work/downloads" \
    "$src/cmake/toolchains/zig/package-lock.json" "zig=$("$zig" version)" "g++=$(g++ -dumpfullversion)" \
    "x86_64-w64-mingw32-g++-posix=$(deb_version g++-mingw-w64-x86-64-posix)" \
    "cmake=$(cmake --version | sed -n 's/^cmake version //p')" "strip=$(deb_version binutils)" \
    "x86_64-w64-mingw32-strip=$(deb_version binutils-mingw-w64-x86-64)" \
    "strip-nondeterminism=$(deb_version strip-nondeterminism)"

# In byte order, whatever the builder's locale.
(cd "$out" && export LC_ALL=C && sha256sum -- * >SHA256SUMS)
echo "made in $out:"
(cd "$out" && ls -l)
