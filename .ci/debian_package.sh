#!/usr/bin/env bash
# Makes the Debian package from the README's build and checks what it holds.
set -euo pipefail
(cd build && cpack -G DEB)
contents=$(dpkg-deb -c build/binary-digits_*.deb)
for path in ./usr/bin/binary_digits ./usr/share/man/man1/binary_digits.1; do
    grep -q " $path\$" <<<"$contents" || { echo "package lacks $path"; exit 1; }
done
dpkg-deb -f build/binary-digits_*.deb Package Version Section Depends
