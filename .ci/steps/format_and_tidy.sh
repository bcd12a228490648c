#!/usr/bin/env bash
# clang-format on every C and C++ file, and clang-tidy on every C++ file with
# the flags of its build (compile_commands.json of the clang and fuzz
# presets, which configuring writes); any finding fails.
# needs: +quick_start clang clang-format clang-tidy git
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
git ls-files '*.cpp' '*.hpp' '*.c' | xargs clang-format --dry-run --Werror
echo "clang-format: no findings"
cmake --preset clang >/dev/null
cmake --preset fuzz >/dev/null
git ls-files '*.cpp' ':!fuzz/' |
    xargs -P "$CMAKE_BUILD_PARALLEL_LEVEL" -n 1 clang-tidy -p build-clang --quiet
git ls-files 'fuzz/*.cpp' | xargs -n 1 clang-tidy -p build-fuzz --quiet
echo "clang-tidy: no findings"
