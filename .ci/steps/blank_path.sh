#!/usr/bin/env bash
# A checkout whose path holds blanks: the quick start (the whole native
# suite, the bash builtin's tests among them), the WebAssembly and the
# Windows steps run in a clone of HEAD at such a path, where every program,
# library, emulator and launcher path has a blank in it; then the commands
# of docs/platforms.md marked to be run by this step, there too.
# needs: +quick_start +webassembly +windows git
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone="$work/a path/with blanks/binary_digits"
git clone -q . "$clone"
echo "-- in '$clone'"
bash "$clone/.ci/steps/quick_start.sh"
bash "$clone/.ci/steps/webassembly.sh"
# The Windows targets whose programs run here (wine); the others build as
# the windows step builds them, where the path plays no part. (Given
# targets, the step leaves out its check of the code without POSIX, in
# which the path plays none either.)
mapfile -t run_here < <(targets preset step tests | awk -F '\t' '$2 == "windows" && $3 != "none" { print $1 }')
bash "$clone/.ci/steps/windows.sh" "${run_here[@]}"
# The block of shell after each marker, run in the clone.
awk '/<!-- run by the blank_path step/ { marked = 1; next }
    marked && /^```/ { if (inside) { marked = inside = 0; print "" } else inside = 1; next }
    inside' "$clone/docs/platforms.md" >"$work/marked.sh"
[ -s "$work/marked.sh" ] || { echo "docs/platforms.md marks no commands for this step"; exit 1; }
status=0
(cd "$clone" && bash -e "$work/marked.sh") >"$work/marked.log" 2>&1 || status=$?
# The wine server those commands started, stopped rather than left to linger.
wine=$(sed -n 's/^BINARY_DIGITS_WINE64:FILEPATH=//p' "$clone/build-windows/CMakeCache.txt")
WINEPREFIX="$clone/build-windows/wine-prefix" "$(dirname "$wine")/wineserver" -k || true
[ "$status" -eq 0 ] || { cat "$work/marked.log"; exit 1; }
grep -E '^\[  PASSED  \]' "$work/marked.log"
echo "docs/platforms.md: its marked commands hold at a path with blanks"
