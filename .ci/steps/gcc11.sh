#!/usr/bin/env bash
# The whole suite built by g++ 11 in Release with warnings as errors (preset
# gcc11): with glibc 2.34 or later, g++ before 12 warns of any
# _FORTIFY_SOURCE above 2, so the build must find that level 3 is not taken.
# needs: +quick_start g++-11
# releases: 12 (Debian 13 has no g++ 11)
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
test_preset gcc11
# The tool's main.cpp was given level 2: its command in the compile
# commands, which every generator writes (flags.make is the Makefile
# generator's alone), one line each.
grep -F 'binary_digits.dir/main.cpp.o' build-gcc11/compile_commands.json |
    grep -q -e '-D_FORTIFY_SOURCE=2' || { echo "g++ 11 was not given _FORTIFY_SOURCE=2"; exit 1; }
echo "g++ 11: _FORTIFY_SOURCE=2, warnings as errors, the suite passes"
