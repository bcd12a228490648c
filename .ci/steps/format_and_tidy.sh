#!/usr/bin/env bash
# clang-format on every C and C++ file, and clang-tidy on every C++ file with
# the flags of its build (compile_commands.json of the clang and fuzz
# presets, which configuring writes); and the docs in short pieces: no
# paragraph or list item of more than 10 lines. Any finding fails.
# needs: +quick_start clang clang-format clang-tidy git
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
git ls-files '*.cpp' '*.hpp' '*.c' | xargs clang-format --dry-run --Werror
echo "clang-format: no findings"
cmake --preset clang >/dev/null
cmake --preset fuzz >/dev/null
git ls-files '*.cpp' ':!fuzz/' |
    xargs -P "$CMAKE_BUILD_PARALLEL_LEVEL" -n 1 clang-tidy -p build-clang --quiet
git ls-files 'fuzz/*.cpp' | xargs -n 1 clang-tidy -p build-fuzz --quiet
echo "clang-tidy: no findings"
# A heading, a blank line, a table row, a comment or a code block ends a
# paragraph; a list item starts one.
awk 'FNR == 1 { n = 0; fence = 0 }
    /^```/ { fence = !fence; n = 0; next }
    fence || /^[[:space:]]*$/ || /^#/ || /^\|/ || /^<!--/ { n = 0; next }
    /^[[:space:]]*([-*]|[0-9]+\.)[[:space:]]/ { n = 0 }
    ++n == 11 { print FILENAME ":" FNR ": a paragraph or list item of more than 10 lines"; bad = 1 }
    END { exit bad }' README.md CONTRIBUTING.md docs/*.md bench/README.md
echo "docs: no paragraph or list item of more than 10 lines"
