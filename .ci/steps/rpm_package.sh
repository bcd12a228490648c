#!/usr/bin/env bash
# Makes the RPM from a Release build and checks its files (the tool, the
# bash builtin, the manual page), that the license is marked as one, the
# folders it owns, that its changelog is CHANGELOG.md's entry, and that
# rpmlint finds nothing but what packaging/rpmlint.toml says stays.
# needs: +quick_start rpm rpmlint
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
for path in /usr/bin/binary_digits /usr/lib/bash/binary_digits /usr/share/man/man1/binary_digits.1.gz; do
    grep -qx "$path" <<<"$files" || { echo "RPM lacks $path"; exit 1; }
done
licenses=$(LC_ALL=C rpm -qp --licensefiles "$rpm")
[ "$licenses" = /usr/share/doc/binary_digits/LICENSE ] ||
    { echo "the RPM's license files are: $licenses"; exit 1; }
# /usr/lib/bash, the bash builtin's folder, is its own too: so that removing
# the package removes it, where no other package has it (rpm lets two
# packages own one folder).
owned=$(LC_ALL=C rpm -qlvp "$rpm" | awk '/^d/ { print $NF }' |
    grep -Ev '/binary[-_]digits$|^/usr/lib/bash$' || true)
if [ -n "$owned" ]; then
    echo "the RPM owns system folders: $owned"
    exit 1
fi

# The changelog: CHANGELOG.md's first entry, signed by the maintainers.
changelog=$(rpm -qp --changelog "$rpm")
first_item=$(sed -n '/^## /,$ { /^- /{ p; q } }' CHANGELOG.md)
{ [[ $changelog == "* "*" binary_digits maintainers <"*"> - "*$'\n'"$first_item"$'\n'* ]] &&
    [[ $changelog != *CPack* ]]; } || { echo "the RPM's changelog is not CHANGELOG.md's: $changelog"; exit 1; }
lint=$(rpmlint -c packaging/rpmlint.toml "$rpm" 2>&1) || { echo "$lint"; exit 1; }
if grep -E '^binary-digits[^ ]*: [EW]: ' <<<"$lint"; then
    echo "rpmlint's findings, above"
    exit 1
fi
echo "rpmlint: $(grep -E 'packages and' <<<"$lint")"
