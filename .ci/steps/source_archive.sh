#!/usr/bin/env bash
# Makes the source archive (git archive of HEAD) twice and checks that it is
# the same bytes, that it holds exactly the tracked files and the recorded
# date, and that the README's quick start and the Debian package work inside
# it, away from git, where making an archive says why it cannot.
# needs: +quick_start git dpkg-dev
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
cmake --preset release >/dev/null
rm -f build-release/binary_digits-*.tar.gz
cmake --build --preset release --target dist
archive=$(echo "$PWD"/build-release/binary_digits-*.tar.gz)
first=$(sha256sum <"$archive")
cmake --build --preset release --target dist >/dev/null
[ "$(sha256sum <"$archive")" = "$first" ] || { echo "two archives of HEAD differ"; exit 1; }
echo "$first $(basename "$archive")"

top=$(basename "$archive" .tar.gz)
expected=$( (git ls-files; echo SOURCE_DATE_EPOCH; echo PACKAGE_VERSION) | sed "s|^|$top/|" | LC_ALL=C sort)
listed=$(LC_ALL=C tar tzf "$archive" | grep -v '/$' | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
    echo "the archive does not hold exactly the tracked files:"
    diff <(echo "$expected") <(echo "$listed") || true
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar xzf "$archive" -C "$work"
cd "$work/$top"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build >/dev/null
[ "$(./build/binary_digits -10)" = 0110 ] || { echo "first quick-start command failed"; exit 1; }
ctest --test-dir build --no-tests=error --output-on-failure
(cd build && cpack -G DEB >/dev/null)
dpkg-deb -f build/*.deb Package Version
# The package made away from git has the version the archive is named after.
[ "$top" = "binary_digits-$(dpkg-deb -f build/*.deb Version)" ] ||
    { echo "the package from $top is version $(dpkg-deb -f build/*.deb Version)"; exit 1; }
if out=$(cmake --build build --target dist 2>&1); then
    echo "an archive was made without git"
    exit 1
fi
grep 'is not a git checkout' <<<"$out"
echo "source archive: the tracked files, the same bytes twice; the quick start passes in it"
