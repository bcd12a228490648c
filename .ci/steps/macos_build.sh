#!/usr/bin/env bash
# Builds the tool and every test program for macOS, on Apple silicon and on
# Intel, with zig; nothing here can run them, so the check is that each is a
# Mach-O executable of its architecture.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
for preset in macos-arm64 macos-x86_64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    arch=${preset#macos-}
    for program in build-$preset/binary_digits build-$preset/tests/{conversion,command_line,model}_test; do
        description=$(LC_ALL=C file -b "$program")
        echo "$program: $description"
        [[ $description == "Mach-O 64-bit $arch executable"* ]] ||
            { echo "$program is not a Mach-O $arch executable"; exit 1; }
    done
done
