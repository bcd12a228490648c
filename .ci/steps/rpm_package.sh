#!/usr/bin/env bash
# Makes the RPM from a Release build and checks its files, that the license
# is marked as one, and that it owns none of the system's folders.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
cmake --preset release >/dev/null
cmake --build --preset release
rm -f build-release/*.rpm
(cd build-release && cpack -G RPM)
rpm=$(echo build-release/binary-digits-*.rpm)
rpm -qlvp "$rpm"
rpm -qp --queryformat 'License: %{LICENSE}\nSummary: %{SUMMARY}\n' "$rpm"
files=$(LC_ALL=C rpm -qlp "$rpm")
for path in /usr/bin/binary_digits /usr/share/man/man1/binary_digits.1.gz; do
    grep -qx "$path" <<<"$files" || { echo "RPM lacks $path"; exit 1; }
done
licenses=$(LC_ALL=C rpm -qp --licensefiles "$rpm")
[ "$licenses" = /usr/share/doc/binary_digits/LICENSE ] ||
    { echo "the RPM's license files are: $licenses"; exit 1; }
owned=$(LC_ALL=C rpm -qlvp "$rpm" | awk '/^d/ { print $NF }' | grep -v '/binary[-_]digits$' || true)
if [ -n "$owned" ]; then
    echo "the RPM owns system folders: $owned"
    exit 1
fi
