#!/usr/bin/env bash
# Makes the RPM from the README's build and checks its name, its files and
# that it owns none of the system's folders.
set -euo pipefail
(cd build && cpack -G RPM)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
rpm=build/binary-digits-$version-1.$(uname -m).rpm
rpm -qlvp "$rpm"
rpm -qp --queryformat 'License: %{LICENSE}\nSummary: %{SUMMARY}\n' "$rpm"
files=$(rpm -qlp "$rpm")
for path in /usr/bin/binary_digits /usr/share/man/man1/binary_digits.1.gz; do
    grep -qx "$path" <<<"$files" || { echo "RPM lacks $path"; exit 1; }
done
owned=$(rpm -qlvp "$rpm" | awk '/^d/ { print $NF }' | grep -v '/binary-digits$' || true)
if [ -n "$owned" ]; then
    echo "the RPM owns system folders: $owned"
    exit 1
fi
