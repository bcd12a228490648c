#!/usr/bin/env bash
# Makes the Debian package (a Release build of the tool, cpack -G DEB) in two
# fresh clones of HEAD, at different paths and times, with different umask,
# time zone and locale and no SOURCE_DATE_EPOCH: the tools and the .deb files
# must be bit-identical, and the package made under umask 077 must hold
# folders 0755 and files 0644 or 0755, in members of mode 0644.
# needs: +quick_start git dpkg-dev
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
source_dir=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# package DIR UMASK TZ LOCALE
package() {
    (
        umask "$2"
        git clone -q "$source_dir" "$1"
        cd "$1"
        env -u SOURCE_DATE_EPOCH TZ="$3" LC_ALL="$4" LANG="$4" bash -c '
            cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBINARY_DIGITS_TESTS=OFF >/dev/null
            cmake --build build >/dev/null
            cd build && cpack -G DEB >/dev/null'
    )
}
package "$work/a" 022 UTC C.UTF-8
sleep 2
package "$work/second/clone/at/another/path" 077 Pacific/Chatham POSIX

sums=$(cd "$work" && sha256sum a/build/binary_digits a/build/*.deb \
    second/clone/at/another/path/build/binary_digits second/clone/at/another/path/build/*.deb)
echo "$sums"
if [ "$(awk '{ print $1 }' <<<"$sums" | sort -u | wc -l)" -ne 2 ]; then
    echo "the two builds differ"
    exit 1
fi

deb=$(ls "$work"/second/clone/at/another/path/build/*.deb)
bad=$(LC_ALL=C dpkg-deb -c "$deb" | awk '!/^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root\/root /')
bad+=$(LC_ALL=C ar tv "$deb" | awk '!/^rw-r--r-- 0\/0 /')
if [ -n "$bad" ]; then
    echo "modes that follow the umask:"
    echo "$bad"
    exit 1
fi
echo "reproducible: same tool and package; modes independent of the umask"
