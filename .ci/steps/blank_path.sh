#!/usr/bin/env bash
# A checkout whose path holds blanks: the quick start (the whole native
# suite, the bash builtin's tests among them), the WebAssembly and the
# Windows steps run in a clone of HEAD at such a path, where every program,
# library, emulator and launcher path has a blank in it.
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
bash "$clone/.ci/steps/windows.sh"
