#!/usr/bin/env bash
# The tool's own code built with g++ -fanalyzer, any finding an error, and
# cppcheck on the same files with the same flags (compile_commands.json).
# needs: +quick_start cppcheck
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
cmake --preset analyzer >/dev/null
cmake --build --preset analyzer --clean-first
echo "g++ -fanalyzer: no findings"
cppcheck --enable=warning,style,performance,portability --inline-suppr --quiet \
    --error-exitcode=1 --project=build-analyzer/compile_commands.json
echo "cppcheck: no findings"
