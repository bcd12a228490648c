#!/usr/bin/env bash
# The libraries check under a French locale, where readelf speaks French:
# the tool and the bash builtin pass, and a program that needs the C++
# library fails it.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
build="build-french-locale"
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target binary_digits binary_digits_bash_builtin needs_libstdcxx >/dev/null
LC_ALL=fr_FR.UTF-8 readelf --dynamic "$build/binary_digits" | grep -q 'Bibliothèque partagée' ||
    { echo "readelf does not speak French here (locales-all): this step would prove nothing"; exit 1; }
LC_ALL=fr_FR.UTF-8 LANG=fr_FR.UTF-8 LANGUAGE=fr ctest --test-dir "$build" -L libraries \
    --output-on-failure
