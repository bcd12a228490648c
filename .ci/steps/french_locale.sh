#!/usr/bin/env bash
# The whole suite under a French locale, where readelf and bash speak
# French: the libraries check passes the tool and the bash builtin and
# fails a program that needs the C++ library, and every other test passes.
# needs: +quick_start locales-all
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
build="build-french-locale"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" >/dev/null
LC_ALL=fr_FR.UTF-8 readelf --dynamic "$build/binary_digits" | grep -q 'Bibliothèque partagée' ||
    { echo "readelf does not speak French here (locales-all): this step would prove nothing"; exit 1; }
LC_ALL=fr_FR.UTF-8 LANG=fr_FR.UTF-8 LANGUAGE=fr ctest --test-dir "$build" \
    -j "$CMAKE_BUILD_PARALLEL_LEVEL" --output-on-failure
