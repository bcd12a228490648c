#!/usr/bin/env bash
# A packager's CPACK_PACKAGING_INSTALL_PREFIX other than /usr stops
# configuring with a message that names it, as cpack -D does; /usr, said
# aloud, makes the RPM as the default does.
# needs: +quick_start rpm
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
# rpmbuild takes no build folder whose path has a blank, as .ci/run's clone
# has: the build goes where none is.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build-packager-prefix
if out=$(cmake -S . -B "$build" -DBINARY_DIGITS_TESTS=OFF \
    -DCPACK_PACKAGING_INSTALL_PREFIX=/opt/binary_digits 2>&1); then
    echo "configured with CPACK_PACKAGING_INSTALL_PREFIX=/opt/binary_digits"
    exit 1
fi
grep -A3 'CPACK_PACKAGING_INSTALL_PREFIX is' <<<"$out"
rm -rf "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBINARY_DIGITS_TESTS=OFF \
    -DCPACK_PACKAGING_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" >/dev/null
if out=$(cd "$build" && cpack -G RPM -D CPACK_PACKAGING_INSTALL_PREFIX=/opt/binary_digits 2>&1); then
    echo "cpack made an RPM for /opt/binary_digits"
    exit 1
fi
grep -A1 'CPACK_PACKAGING_INSTALL_PREFIX is' <<<"$out"
(cd "$build" && cpack -G RPM >/dev/null)
LC_ALL=C rpm -qlp "$build"/binary-digits-*.rpm | grep -x /usr/bin/binary_digits
