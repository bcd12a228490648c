#!/usr/bin/env bash
# Builds the tool and every test program for each macOS target of the table
# with zig; nothing here can run them, so the check is that each is a
# Mach-O executable of the target's processor.
# needs: cmake
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
while read -r preset tests; do
    test_target "$preset" "$tests"
    # The processor its toolchain file sets (the table reads it for a
    # target with a download).
    arch=$(target_field "$preset" processor)
    for program in "build-$preset/binary_digits" "build-$preset"/tests/{conversion,command_line,model}_test; do
        description=$(LC_ALL=C file -b "$program")
        echo "$program: $description"
        [[ $description == "Mach-O 64-bit $arch executable"* ]] ||
            { echo "$program is not a Mach-O $arch executable"; exit 1; }
    done
done < <(step_targets)
