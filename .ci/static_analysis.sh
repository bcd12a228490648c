#!/usr/bin/env bash
# cppcheck and g++ -fanalyzer on the tool's own code; any finding fails.
set -euo pipefail
cppcheck --enable=warning,style,performance,portability --std=c++17 --language=c++ \
    --inline-suppr -I . --quiet --error-exitcode=1 app conversion
echo "cppcheck: no findings"
findings=$(for file in app/*.cpp conversion/*.cpp; do
    g++ -std=c++17 -fanalyzer -O2 -I . -c "$file" -o /dev/null 2>&1
done)
if [ -n "$findings" ]; then
    echo "$findings"
    exit 1
fi
echo "g++ -fanalyzer: no findings"
