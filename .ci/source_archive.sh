#!/usr/bin/env bash
# Makes the source archive from the README's build, checks that it holds
# sources only, and runs the README's quick-start commands inside it, away
# from git.
set -euo pipefail
cmake --build build --target package_source
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
archive=$PWD/build/binary_digits-$version.tar.gz
listing=$(tar tzf "$archive")
if grep -Ev "^binary_digits-$version/" <<<"$listing" ||
    grep -E '/(\.git|build[^/]*|_CPack_Packages)/|\.(deb|rpm)$|~$' <<<"$listing"; then
    echo "the source archive holds more than the sources"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar xzf "$archive" -C "$work"
cd "$work/binary_digits-$version"
[ "$(cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build >/dev/null &&
    ./build/binary_digits -10)" = 0110 ] || { echo "first quick-start command failed"; exit 1; }
rm -rf build
cmake -S . -B build >/dev/null && cmake --build build >/dev/null &&
    ctest --test-dir build --output-on-failure | tail -n 3
(cd build && cpack -G DEB >/dev/null)
dpkg-deb -f build/*.deb Package Version
echo "source archive: sources only; the quick start passes in it"
