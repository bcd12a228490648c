#!/usr/bin/env bash
# Runs every example of the given documents against the built tool and
# compares what it prints with what the document shows, byte for byte.
#
# Usage: examples_test.sh [--builtin BUILTIN] TOOL FILE... [-- EMULATOR...]
#   TOOL: the built tool; EMULATOR: the words that run the target's programs
#   (qemu-user, wine), one argument each, or none; BUILTIN: the bash builtin,
#   where it is built.
#
# An example is a line "$ COMMAND" followed by the lines it prints, up to the
# next "$ " line or the end of the block: a fenced block (```) in Markdown,
# .EX to .EE in a manual page (where \- is a minus sign). The command runs in
# bash, in an empty folder, with standard output and error together, as a
# terminal shows them; "binary_digits" in it is the tool under test. A block
# after a line "<!-- not run by the examples test: REASON -->" (Markdown) or
# '.\" not run by the examples test: REASON' (manual page) is not run, and
# the reason is printed; "not run by the examples test on Windows: REASON"
# does that only for a Windows build of the tool (TOOL ends in .exe). In a
# block after "<!-- run with the bash builtin loaded -->" (Markdown) or
# '.\" run with the bash builtin loaded', "binary_digits" is BUILTIN,
# loaded into the bash that runs the command; without BUILTIN it is not run.
set -uo pipefail

builtin_file=
if [ "${1-}" = --builtin ]; then
    builtin_file=$2
    shift 2
fi
tool=$1
shift
files=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    files+=("$1")
    shift
done
[ $# -gt 0 ] && shift
launcher=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run"

# How "binary_digits" starts the tool, and whether it then goes by that name.
# qemu-user and the WASI runner set the program name with -0; wine cannot.
names_itself=yes
if [ ${#launcher[@]} -eq 0 ] && [[ $tool == *.exe ]]; then
    # A Windows build run natively (from Git's bash, say): a link would
    # lose the .exe, so it goes by its path.
    names_itself=no
    prelude="binary_digits() { $(printf '%q ' "$tool")\"\$@\"; }"
elif [ ${#launcher[@]} -eq 0 ]; then
    ln -s "$tool" "$work/bin/binary_digits"
    prelude=
else
    case "${launcher[*]}" in
    *qemu-* | *wasi_run.sh*) launcher+=(-0 binary_digits) ;;
    *) names_itself=no ;;
    esac
    prelude="binary_digits() { $(printf '%q ' "${launcher[@]}" "$tool")\"\$@\"; }"
fi

run=0
not_run=0
failed=0

# check FILE LINE COMMAND EXPECTED [PRELUDE]: PRELUDE, by default the
# tool's, runs before the command, which must print EXPECTED both into a
# pipe and into a file, as a script's output may be either.
check() {
    local actual into prelude=${5-$prelude}
    if [ "$names_itself" = no ] && [[ $4 == *binary_digits* ]] && [ $# -lt 5 ]; then
        echo "$1:$2: not run: the launcher cannot set the program name"
        not_run=$((not_run + 1))
        return
    fi
    run=$((run + 1))
    for into in pipe file; do
        if [ "$into" = pipe ]; then
            actual=$(cd "$work/run" && PATH="$work/bin:$PATH" LC_ALL=C bash -c "$prelude
$3" 2>&1; printf x)
            actual=${actual%x}
        else
            (cd "$work/run" && PATH="$work/bin:$PATH" LC_ALL=C bash -c "$prelude
$3") >"$work/printed" 2>&1
            actual=$(cat "$work/printed"; printf x)
            actual=${actual%x}
        fi
        if [ "$actual" != "$4" ]; then
            failed=$((failed + 1))
            echo "$1:$2: \$ $3"
            echo "  shown (as sed -n l writes it):"
            printf '%s' "$4" | sed -n l | sed 's/^/    /'
            echo "  printed into a $into:"
            printf '%s' "$actual" | sed -n l | sed 's/^/    /'
            return
        fi
    done
}

for file in "${files[@]}"; do
    case $file in
    *.md)
        opening='^```' closing='^```'
        skip_marker='^<!-- not run by the examples test( on Windows)?: (.*) -->$'
        builtin_marker='^<!-- run with the bash builtin loaded -->$'
        ;;
    *)
        opening='^\.EX$' closing='^\.EE$'
        skip_marker='^\.\\" not run by the examples test( on Windows)?: (.*)$'
        builtin_marker='^\.\\" run with the bash builtin loaded$'
        ;;
    esac
    in_block=no
    skip_reason=
    with_builtin=no
    command=
    found=0
    number=0
    # Ends the example in progress, if any.
    finish() {
        if [ -n "$command" ]; then
            found=$((found + 1))
            if [ "$with_builtin" = yes ] && [ -z "$skip_reason" ] && [ -z "$builtin_file" ]; then
                skip_reason="the bash builtin is not built"
            fi
            if [ -n "$skip_reason" ]; then
                echo "$file:$command_line: not run: $skip_reason"
                not_run=$((not_run + 1))
            elif [ "$with_builtin" = yes ]; then
                check "$file" "$command_line" "$command" "$expected" \
                    "enable -f $(printf '%q' "$builtin_file") binary_digits || exit"
            else
                check "$file" "$command_line" "$command" "$expected"
            fi
        fi
        command=
    }
    while IFS= read -r line || [ -n "$line" ]; do
        number=$((number + 1))
        if [ "$in_block" = no ]; then
            if [[ $line =~ $opening ]]; then
                in_block=yes
            elif [[ $line =~ $skip_marker ]]; then
                if [ -z "${BASH_REMATCH[1]}" ] || [[ $tool == *.exe ]]; then
                    skip_reason=${BASH_REMATCH[2]}
                fi
                continue
            elif [[ $line =~ $builtin_marker ]]; then
                with_builtin=yes
                continue
            fi
            [ "$in_block" = yes ] || { skip_reason= && with_builtin=no; }
            continue
        fi
        if [[ $line =~ $closing ]]; then
            finish
            in_block=no
            skip_reason=
            with_builtin=no
            continue
        fi
        [[ $file == *.md ]] || line=${line//\\-/-}
        if [[ $line == '$ '* ]]; then
            finish
            command=${line#'$ '}
            command_line=$number
            expected=
        elif [ -n "$command" ]; then
            expected+="$line"$'\n'
        fi
    done <"$file"
    if [ "$found" -eq 0 ]; then
        echo "$file: no example found"
        failed=$((failed + 1))
    fi
done

echo "$run examples run, $not_run not run, $failed failed"
[ "$failed" -eq 0 ]
