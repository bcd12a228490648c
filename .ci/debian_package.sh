#!/usr/bin/env bash
# Makes the Debian package from the README's build, checks what it holds, and
# runs lintian on it: any error or warning fails.
set -euo pipefail
(cd build && cpack -G DEB)
deb=$(ls build/binary-digits_*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/binary_digits ./usr/share/man/man1/binary_digits.1.gz \
    ./usr/share/doc/binary-digits/copyright ./usr/share/doc/binary-digits/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || { echo "package lacks $path"; exit 1; }
done
dpkg-deb -f "$deb" Package Version Section Depends
lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1 |
    grep -v 'running with root privileges'
echo "lintian: no error and no warning"
