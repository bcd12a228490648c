#!/usr/bin/env bash
# The checkout names its snapshot VERSION+git.YYYYMMDDHHMMSS.HASH after
# HEAD's commit time (UTC) and hash, as a full clone does also where it is
# shallow (.ci/run's clone is: git clone --depth 1), a valid Debian and RPM
# version after VERSION and before the next release, whose manual page
# renders whole at 80 columns; sources with no commit sort below it. A
# checkout that git refuses to read (owned by another user) makes configure
# say why.
# needs: +quick_start git dpkg-dev rpm
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Configured without GoogleTest, so that the manual page's test runs alone
# (below) without the test programs built.
cmake -S . -B build-snapshot -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DBINARY_DIGITS_GOOGLETEST_SOURCE=/nonexistent >/dev/null
version=$(sed -n 's/^VERSION=//p' build-snapshot/version.txt)
project=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
if grep -qx '## Unreleased' <(grep -m1 '^## ' CHANGELOG.md); then
    expected=$project+git.$(TZ=UTC git log -1 --date=format-local:%Y%m%d%H%M%S --format=%cd).$(git rev-parse --short=12 HEAD)
else
    expected=$project
fi
kind=full
[ "$(git rev-parse --is-shallow-repository)" = false ] || kind=shallow
echo "$kind clone: $version"
[ "$version" = "$expected" ] || { echo "expected $expected"; exit 1; }
IFS=. read -r major minor patch <<<"$project"
next=$major.$minor.$((patch + 1))
if [ "$version" != "$project" ]; then
    if ! dpkg --compare-versions "$version" gt "$project" ||
        ! dpkg --compare-versions "$version" lt "$next"; then
        echo "Debian does not sort $version between $project and $next"
        exit 1
    fi
    rpm_order() { rpm --eval "%{lua: print(rpm.vercmp('$1', '$2'))}"; }
    if [ "$(rpm_order "$version" "$project")" != 1 ] || [ "$(rpm_order "$version" "$next")" != -1 ]; then
        echo "RPM does not sort $version between $project and $next"
        exit 1
    fi
    echo "sorts after $project and before $next, for Debian and RPM"
    # Sources with neither git nor PACKAGE_VERSION: their version sorts
    # after the release and below every dated snapshot.
    mkdir "$work/unknown"
    git ls-files -z | tar --null -T - -cf - | tar -x -C "$work/unknown"
    cmake -S "$work/unknown" -B "$work/unknown-build" -DBINARY_DIGITS_TESTS=OFF >/dev/null
    unknown=$(sed -n 's/^VERSION=//p' "$work/unknown-build/version.txt")
    if ! dpkg --compare-versions "$unknown" gt "$project" ||
        ! dpkg --compare-versions "$unknown" lt "$version" ||
        [ "$(rpm_order "$unknown" "$project")" != 1 ] || [ "$(rpm_order "$unknown" "$version")" != -1 ]; then
        echo "Debian or RPM does not sort $unknown, of sources with no commit, between $project and $version"
        exit 1
    fi
    echo "sources with no commit: $unknown, after $project and before $version, for Debian and RPM"
fi
ctest --test-dir build-snapshot -R '^manual_page' --output-on-failure -V | grep 'footer:'

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: a checkout owned by another user needs root to make here"
    exit 0
fi
git clone -q . "$work/foreign"
chown -R nobody "$work/foreign"
out=$(cmake -S "$work/foreign" -B "$work/foreign-build" -DBINARY_DIGITS_TESTS=OFF 2>&1)
grep -A4 'git refuses to read the checkout' <<<"$out" ||
    { echo "$out"; echo "configure did not say that git refuses the checkout"; exit 1; }
