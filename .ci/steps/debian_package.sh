#!/usr/bin/env bash
# Checks the release's Debian package (build-downloads/, which
# release_downloads makes under umask 077), or where no release was made
# from HEAD (a fresh Debian 13), one made here from the native build: what
# it holds, modes that do not follow the umask (folders 0755, files 0644 or
# 0755, its members 0644), its Debian revision and its changelog of every
# section of CHANGELOG.md, that its copyright file puts the bash builtin
# under GPL-3+, that its tool and bash builtin are hardened, and lintian on
# it: any error or warning fails. The objects of both (those of
# the native build, from the same sources and flags) are marked for CET
# (-fcf-protection=full); the linker keeps the marking only where the C
# library's start files have it too (neither Debian 12's nor 13's do), and
# only there does hardening-check's control-flow check apply.
# needs: +quick_start dpkg-dev lintian devscripts python3-pyelftools python3-debian
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The native build (quick_start's build/, made here if missing), whose
# objects are the tool's and the builtin's.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target binary_digits binary_digits_bash_builtin >/dev/null
if downloads_from_head >/dev/null; then
    deb=$(echo build-downloads/downloads/binary-digits_*_amd64.deb)
else
    echo "no release made from HEAD here: the package of the native build"
    rm -f build/*.deb
    (cd build && cpack -G DEB >/dev/null)
    deb=$(echo build/binary-digits_*.deb)
fi
echo "$deb"
contents=$(LC_ALL=C dpkg-deb -c "$deb")
for path in ./usr/bin/binary_digits ./usr/lib/bash/binary_digits \
    ./usr/share/man/man1/binary_digits.1.gz \
    ./usr/share/doc/binary-digits/copyright ./usr/share/doc/binary-digits/changelog.Debian.gz \
    ./usr/share/doc/binary-digits/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || { echo "package lacks $path"; exit 1; }
done
dpkg-deb -f "$deb" Package Version Section Depends
# A Debian revision, and a changelog of an entry for each section of
# CHANGELOG.md, this version's first, each version with that revision.
version=$(dpkg-deb -f "$deb" Version)
[[ $version == *-1 ]] || { echo "the package's version has no Debian revision: $version"; exit 1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/binary-digits/changelog.Debian.gz |
    gzip -d >"$work/changelog.Debian"
/usr/bin/python3 -c 'import re, sys
from debian.changelog import Changelog
with open(sys.argv[1], encoding="utf-8") as file:
    versions = [str(block.version) for block in Changelog(file, strict=True) if block.changes()]
with open("CHANGELOG.md", encoding="utf-8") as file:
    headings = re.findall(r"^## (\S+)", file.read(), re.MULTILINE)
expected = [sys.argv[2]] + [f"{heading}-1" for heading in headings[1:]]
if versions != expected:
    sys.exit(f"the changelog has the entries {versions}, not {expected}")
print(f"changelog.Debian: {len(versions)} entries, one for each section of CHANGELOG.md")' \
    "$work/changelog.Debian" "$version"
# The bash builtin, built with bash's headers and run in bash, is under
# bash's licence as built: the copyright file says so, in a paragraph of its
# own, with a pointer to the GPL's text.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/binary-digits/copyright >"$work/copyright"
/usr/bin/python3 -c 'import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as file:
    paragraph = Copyright(file).find_files_paragraph("usr/lib/bash/binary_digits")
if paragraph is None or paragraph.license.synopsis != "GPL-3+":
    sys.exit("the copyright file does not put the bash builtin under GPL-3+")' "$work/copyright"
grep -q '/usr/share/common-licenses/GPL-3' "$work/copyright" ||
    { echo "the copyright file does not point to the GPL's text"; exit 1; }
echo "copyright: the bash builtin under GPL-3+, the rest under Expat"
bad=$(awk '!/^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root\/root /' <<<"$contents")
bad+=$(LC_ALL=C ar tv "$deb" | awk '!/^rw-r--r-- 0\/0 /')
[ -z "$bad" ] || { echo "modes that follow the umask:"; echo "$bad"; exit 1; }
echo "modes: folders 0755, files 0644 or 0755, members 0644"

mapfile -t objects < <(find build/app build/conversion -name '*.o')
/usr/bin/python3 .ci/steps/lib/control_flow.py --require cet "${objects[@]}"
echo "CET: the ${#objects[@]} objects of the tool and the builtin are marked"
start_files=$(dirname "$(g++ -print-file-name=Scrt1.o)")
checks=()
/usr/bin/python3 .ci/steps/lib/control_flow.py --require cet "$start_files"/{Scrt1,crti,crtn}.o >/dev/null || checks=(--nocfprotection)
# Branch protection (BTI and PAC) is ARM64's; hardening-check 2.23.5 and
# later (Debian 13's) look for it on every processor. An older one refuses
# the option (status 2).
if [ "$(dpkg --print-architecture)" != arm64 ] &&
    { hardening-check --nobranchprotection /bin/true >/dev/null 2>&1 || [ $? -ne 2 ]; }; then
    checks+=(--nobranchprotection)
fi
dpkg-deb -x "$deb" "$work/deb"
hardening-check "${checks[@]}" "$work/deb/usr/bin/binary_digits" "$work/deb/usr/lib/bash/binary_digits"
# Only the C library (the version this system's glibc gives its symbols:
# download_checks holds the release's to what its tool needs), and no
# package scripts (a shared object under /usr/lib once made cpack add
# ldconfig calls).
[[ $(dpkg-deb -f "$deb" Depends) =~ ^libc6\ \(\>=\ 2\.[0-9]+\)$ ]] ||
    { echo "the package depends on: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
scripts=$(LC_ALL=C dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Ev '^\./(control|md5sums)?$' || true)
[ -z "$scripts" ] || { echo "the package has scripts: $scripts"; exit 1; }
lintian --fail-on error,warning --display-info --pedantic "$deb"
echo "lintian: no error and no warning"
