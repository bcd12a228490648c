#!/usr/bin/env bash
# What CONTRIBUTING's "Your first change" gives a newcomer: the dev preset
# builds with warnings as errors (its suite is the one quick_start runs,
# and sanitizers runs it in Debug too), gdb started from another folder finds
# the sources, and the target format puts a misformatted file right (in a
# clone, so that this checkout is left as it is); .editorconfig's rules hold
# for every tracked text file.
# needs: +quick_start git gdb clang-format
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
cmake --preset dev >/dev/null
cmake --build --preset dev
# The suite as the newcomer runs it: found by the test preset, run by quick_start.
ctest --preset dev -N | grep -E "^Total Tests: [1-9]"
listing=$(cd / && gdb -batch -ex 'list binary_digits::run_command_line' "$OLDPWD/build-dev/binary_digits" 2>&1)
grep -q 'int run_command_line(int argc' <<<"$listing" ||
    { echo "gdb, started from /, did not find the sources:"; echo "$listing"; exit 1; }
echo "gdb from /: finds app/command_line.cpp"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
sed -i 's/^    const int status = write_answer/        const   int status =   write_answer/' "$work/clone/app/command_line.cpp"
git -C "$work/clone" diff --quiet && { echo "the file was not changed for the check"; exit 1; }
cmake -S "$work/clone" -B "$work/build" -DBINARY_DIGITS_TESTS=OFF >/dev/null
cmake --build "$work/build" --target format
git -C "$work/clone" diff --exit-code || { echo "the target format left the change above"; exit 1; }
echo "the target format put app/command_line.cpp right"

# .editorconfig: LF line ends, a final newline, no trailing blanks, no tabs
# (the fuzzer's seeds are bytes, not text).
bad=$(git ls-files -z -- ':!fuzz/corpus' | xargs -0 grep -lIP '\r$|[ \t]+$|\t' || true)
mapfile -t files < <(git ls-files -- ':!fuzz/corpus')
for file in "${files[@]}"; do
    [ ! -s "$file" ] || [ -z "$(tail -c 1 "$file")" ] || bad+=" $file"
done
[ -z "$bad" ] || { echo "against .editorconfig: $bad"; exit 1; }
echo ".editorconfig: every tracked text file keeps it"
