#!/usr/bin/env bash
# The README's quick start and test command on fresh machines, each a
# minimal Debian made by mmdebstrap with nothing but what the README names
# (CMake, make, g++, GoogleTest): Debian 12 (bookworm) and Debian 13
# (trixie, g++ 14, CMake 3.31). On Debian 13 also the manual page's check
# with groff 1.23, the bash builtin with bash's headers there, and clang 19
# with warnings as errors and clang-tidy 19 on every C++ file but the
# fuzzer's. The mirror is the first of /etc/apt/sources.list.d/*.sources.
# Needs root (chroot) and mmdebstrap.
# needs: git mmdebstrap
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: making and entering a chroot needs root"
    exit 0
fi
mirror=$(awk '$1 == "URIs:" { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
readme_packages=cmake,make,g++,libgtest-dev

# fresh SUITE PACKAGES: a new minimal Debian SUITE with PACKAGES (comma
# separated) and a clone of this checkout in /src; prints its folder.
fresh() {
    local root=$work/$1
    mmdebstrap --quiet --variant=minbase --include="$2" "$1" "$root" "$mirror" >&2
    git clone -q . "$root/src"
    echo "$root"
}

# The README's commands, as its quick start gives them.
# shellcheck disable=SC2016 # the chroot's shell expands them
quick_start='cd /src &&
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build &&
    [ "$(./build/binary_digits -10)" = 0110 ] &&
    ctest --test-dir build --output-on-failure'

echo "-- Debian 12 with $readme_packages"
root=$(fresh bookworm "$readme_packages")
chroot "$root" sh -c "$quick_start" >"$work/bookworm.log" 2>&1 ||
    { cat "$work/bookworm.log"; exit 1; }
grep 'tests passed' "$work/bookworm.log"

echo "-- Debian 13 with $readme_packages, groff, bash's headers, clang and clang-tidy"
root=$(fresh trixie "$readme_packages,groff-base,bash-builtins,clang,clang-tidy")
chroot "$root" sh -c "$quick_start" >"$work/trixie.log" 2>&1 ||
    { cat "$work/trixie.log"; exit 1; }
grep 'tests passed' "$work/trixie.log"
grep -q 'bash builtin: built' "$work/trixie.log" || { echo "the bash builtin was not built"; exit 1; }
mapfile -t sources < <(git ls-files '*.cpp' ':!fuzz/')
# shellcheck disable=SC2016 # the script expands its own arguments
chroot "$root" sh -c 'cd /src && clang-tidy --version | grep version &&
    CXX=clang++ cmake -S . -B build-clang -DBINARY_DIGITS_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null &&
    cmake --build build-clang && ctest --test-dir build-clang &&
    for file in "$@"; do clang-tidy -p build-clang --quiet "$file" || exit 1; done' \
    _ "${sources[@]}" >"$work/trixie-clang.log" 2>&1 || { cat "$work/trixie-clang.log"; exit 1; }
grep -E 'LLVM version|tests passed' "$work/trixie-clang.log"
echo "Debian 12 and 13, fresh: the quick start and every test pass; clang-tidy 19 finds nothing"
