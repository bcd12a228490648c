#!/usr/bin/env bash
# Makes the Debian package from a Release build, checks what it holds and
# that the tool and the bash builtin are hardened, and runs lintian on it:
# any error or warning fails. The objects of both are marked for CET
# (-fcf-protection=full); the linker keeps the marking only where the C
# library's start files have it too (neither Debian 12's nor 13's do), and
# only there does hardening-check's control-flow check apply.
# needs: +quick_start dpkg-dev lintian devscripts python3-pyelftools
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
cmake --preset release >/dev/null
cmake --build --preset release
rm -f build-release/*.deb
(cd build-release && cpack -G DEB)
deb=$(echo build-release/binary-digits_*.deb)
contents=$(LC_ALL=C dpkg-deb -c "$deb")
for path in ./usr/bin/binary_digits ./usr/lib/bash/binary_digits \
    ./usr/share/man/man1/binary_digits.1.gz \
    ./usr/share/doc/binary-digits/copyright ./usr/share/doc/binary-digits/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || { echo "package lacks $path"; exit 1; }
done
dpkg-deb -f "$deb" Package Version Section Depends
mapfile -t objects < <(find build-release/app build-release/conversion -name '*.o')
/usr/bin/python3 .ci/lib/control_flow.py --require cet "${objects[@]}"
echo "CET: the ${#objects[@]} objects of the tool and the builtin are marked"
start_files=$(dirname "$(g++ -print-file-name=Scrt1.o)")
checks=()
/usr/bin/python3 .ci/lib/control_flow.py --require cet "$start_files"/{Scrt1,crti,crtn}.o >/dev/null || checks=(--nocfprotection)
# Branch protection (BTI and PAC) is ARM64's; hardening-check 2.23.5 and
# later (Debian 13's) look for it on every processor. An older one refuses
# the option (status 2).
if [ "$(dpkg --print-architecture)" != arm64 ] &&
    { hardening-check --nobranchprotection /bin/true >/dev/null 2>&1 || [ $? -ne 2 ]; }; then
    checks+=(--nobranchprotection)
fi
hardening-check "${checks[@]}" build-release/binary_digits build-release/bash/binary_digits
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
