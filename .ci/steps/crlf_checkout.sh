#!/usr/bin/env bash
# A Windows checkout: a clone made with core.autocrlf=true, as Git for
# Windows makes one by default, gets LF line ends all the same
# (.gitattributes), and the quick start and the whole suite pass in it.
# needs: +quick_start git
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -c core.autocrlf=true clone -q . "$work/clone"
if crlf=$(cd "$work/clone" && git ls-files -z | xargs -0 grep -lI $'\r$'); then
    echo "files checked out with CRLF line ends:"
    echo "$crlf"
    exit 1
fi
bash "$work/clone/.ci/steps/quick_start.sh"
