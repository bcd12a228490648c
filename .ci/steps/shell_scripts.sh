#!/usr/bin/env bash
# Debian's shellcheck on every tracked shell script, and on every `run:`
# of the hosted workflow, each with its shell
# (.ci/steps/lib/workflow_scripts.py); any finding fails, and so does a
# "shellcheck disable=" without its reason on the same line ("# shellcheck
# disable=SC2086 # REASON"). First, a workflow whose run: block leaves an
# `if` open must fail the check. Last, docs/checks.md's table must name the
# scripts of the checks .ci/run --list names, in its order.
# needs: git shellcheck python3 python3-yaml
# shellcheck source=SCRIPTDIR/lib/common.sh
source "$(dirname "$0")/lib/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check_workflows WORKFLOW...: extracts their scripts into a new folder of
# $work and runs shellcheck on them.
check_workflows() {
    local out
    out=$(mktemp -d "$work/workflow.XXXXXX")
    /usr/bin/python3 .ci/steps/lib/workflow_scripts.py "$out" "$@"
    local scripts=("$out"/*.sh)
    [ -e "${scripts[0]}" ] || { echo "no shell script found in $*"; return 1; }
    shellcheck "${scripts[@]}"
}

cat >"$work/broken.yml" <<'YAML'
on: push
jobs:
  broken:
    runs-on: ubuntu-24.04
    steps:
      - run: |
          if true; then
            echo unclosed
YAML
if check_workflows "$work/broken.yml" >"$work/broken.log" 2>&1; then
    cat "$work/broken.log"
    echo "a run: block with an unclosed if passed the check"
    exit 1
fi

# Tracked shell scripts: by name, or by a sh or bash shebang.
scripts=()
while IFS= read -r -d '' file; do
    if [[ $file == *.sh ]] || head -n 1 "$file" | grep -Eq '^#!(/usr)?/bin/(env )?(ba)?sh( |$)'; then
        scripts+=("$file")
    fi
done < <(git ls-files -z)
echo "shellcheck: ${#scripts[@]} scripts"
shellcheck "${scripts[@]}"
if unexplained=$(grep -nE '#[[:space:]]*shellcheck[[:space:]]+disable=[A-Z0-9,]+[[:space:]]*$' "${scripts[@]}"); then
    echo "shellcheck disable= without a reason on its line:"
    echo "$unexplained"
    exit 1
fi

check_workflows .github/workflows/*.yml
echo "shellcheck: no findings in the scripts or the workflow's run: blocks"

# No script names a target: each comes from the table, so that adding one
# is its toolchain file and its preset. A target is named by its toolchain
# file's name (its triplet); a tool named after the triplet (TRIPLET-objdump)
# is a program, not the target.
named=
while read -r toolchain; do
    triplet=$(basename "$toolchain" .cmake)
    if files=$(git grep -lP "(?<![\\w.-])\Q$triplet\E(?![\\w-])" -- .ci packaging .github); then
        named+="$triplet: $(echo "$files" | tr '\n' ' ')"$'\n'
    fi
done < <(targets toolchain)
[ -z "$named" ] || { echo "scripts that name a target:"; echo "$named"; exit 1; }
echo "no script names a target"

# shellcheck disable=SC2016 # backquotes, as the table writes a script's name
table=$(sed -n 's/^| `\([a-z0-9_]*\)` |.*/\1/p' docs/checks.md)
checks=$(bash .ci/run --list 2>/dev/null | sed 's#/.*##' | awk '!seen[$0]++')
if [ "$table" != "$checks" ]; then
    echo "docs/checks.md's table of checks (<) is not .ci/run --list's scripts (>):"
    diff <(echo "$table") <(echo "$checks") || true
    exit 1
fi
echo "docs/checks.md's table names every check, in order"
