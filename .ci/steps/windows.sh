#!/usr/bin/env bash
# Builds binary_digits.exe and its tests for each Windows target of the
# table and runs what its "tests" say under wine (x64): the command-line
# tests as a Windows program that starts the tool as Windows programs do;
# where nothing here runs them (ARM64), checks that each program is a
# console program for the target's processor. Then lists the DLLs the tool
# imports, makes the ZIP, and, for the first target, builds the tests
# without POSIX. Takes preset names to run only those, and then not the
# POSIX check, which is of the code, the same for any target and path.
# Last, the commands docs/platforms.md marks for it.
# needs: +quick_start llvm
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
posix=$(mktemp -d)
build=
trap 'rm -rf "$posix"; [ -z "$build" ] || stop_wine "$build"' EXIT

# stop_wine BUILD: stops the wine server of BUILD's wine prefix, if any.
stop_wine() {
    local wine
    wine=$(sed -n 's/^BINARY_DIGITS_WINE64:FILEPATH=//p' "$1/CMakeCache.txt")
    [ -z "$wine" ] || WINEPREFIX="$PWD/$1/wine-prefix" "$(dirname "$wine")/wineserver" -k || true
}

# No test program built for Windows may use a POSIX header, function or
# constant (MSVC has none of them): the tests build with those headers made
# to fail, and with a forced include that first includes the headers MinGW
# shares with Windows and then poisons the POSIX names that MinGW defines
# and MSVC does not (GoogleTest's own sources, built with it, use none of
# them), so that any later use is an error.
mkdir -p "$posix/sys"
for header in unistd.h spawn.h poll.h sys/wait.h; do
    echo "#error \"$header is POSIX; a Windows build must not use it\"" >"$posix/$header"
done
cat >"$posix/poison_posix.h" <<'HEADER'
#ifdef __cplusplus
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#endif
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#undef F_OK
#undef R_OK
#undef W_OK
#undef X_OK
#pragma GCC poison F_OK R_OK W_OK X_OK access fork waitpid kill sigaction
#pragma GCC poison setenv unsetenv strcasecmp
HEADER

while read -r preset tests; do
    [ $# -eq 0 ] || [[ " $* " == *" $preset "* ]] || continue
    # The wine launcher keeps one wine server for the run; it is stopped at
    # the end rather than left to linger.
    [ -z "$build" ] || stop_wine "$build"
    build=build-$preset
    test_target "$preset" "$tests"
    if [ "$tests" = none ]; then
        # The processor its toolchain file sets (the table reads it for a
        # target with a download).
        processor=$(target_field "$preset" processor)
        for program in "$build/binary_digits.exe" "$build"/tests/{conversion,command_line,model}_test.exe; do
            windows_console "$program" "$processor"
        done
    fi
    LC_ALL=C llvm-readobj --coff-imports "$build/binary_digits.exe" | grep 'Name: .*\.dll'
    rm -f "$build"/*.zip
    (cd "$build" && cpack -G ZIP >/dev/null)
    zip=$(echo "$build"/binary_digits-*.zip)
    listing=$(cmake -E tar tf "$zip")
    echo "$listing"
    top=$(basename "$zip" .zip)
    for file in binary_digits.exe README.txt LICENSE; do
        grep -qx "$top/$file" <<<"$listing" || { echo "ZIP lacks $file"; exit 1; }
    done

    if [ $# -eq 0 ] && [ -z "${no_posix_checked-}" ]; then
        cmake --preset "$preset" -B "$build-no-posix" \
            -DCMAKE_CXX_FLAGS="-I$posix -include $posix/poison_posix.h" >/dev/null
        cmake --build "$build-no-posix" --target conversion_test model_test command_line_test \
            binary_digits_unbuffered
        echo "$preset: the test programs build without POSIX headers, functions or constants"
        no_posix_checked=yes
    fi
done < <(step_targets)

# The commands docs/platforms.md marks for this step, after the x64
# target's build, in this checkout (in .ci/run's clone, at a path with
# blanks).
if [ $# -eq 0 ] || [[ " $* " == *" windows "* ]]; then
    awk '/<!-- run by the windows step/ { marked = 1; next }
        marked && /^```/ { if (inside) { marked = inside = 0; print "" } else inside = 1; next }
        inside' docs/platforms.md >"$posix/marked.sh"
    [ -s "$posix/marked.sh" ] || { echo "docs/platforms.md marks no commands for this step"; exit 1; }
    status=0
    bash -e "$posix/marked.sh" >"$posix/marked.log" 2>&1 || status=$?
    stop_wine build-windows
    [ "$status" -eq 0 ] || { cat "$posix/marked.log"; exit 1; }
    grep -E '^\[  PASSED  \]' "$posix/marked.log"
    echo "docs/platforms.md: its marked commands hold in $PWD"
fi
