#!/usr/bin/env bash
# The bash builtin against the tool: the same bytes and statuses for every
# case, written to standard output and assigned with -v, one call after
# another in one shell; then what only the builtin has: -v's names, write
# errors that leave the shell's output usable, SIGPIPE, a write that a
# trapped signal interrupts, a call from a trap during -v, help, and loads
# and unloads in any order. No case waits for another process by time, and
# none depends on what is installed on PATH.
#
# Usage: bash_builtin_test.sh BUILTIN TOOL FAILING_FMEMOPEN
#   BUILTIN: the loadable (bash/binary_digits in the build folder);
#   TOOL: the built tool; FAILING_FMEMOPEN: a library whose fmemopen fails.
set -uo pipefail

builtin_file=$1
tool=$2
failing_fmemopen=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! enable -f "$builtin_file" binary_digits; then
    echo "FAIL: bash could not load $builtin_file"
    exit 1
fi
[ "$(type -t binary_digits)" = builtin ] || fail "binary_digits is not a builtin once loaded"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tool started under the name the builtin gives itself in the usage note.
run_tool() {
    (exec -a binary_digits "$tool" "$@")
}

# check ARG...: the builtin, in both forms, writes and returns what the tool
# does for these arguments.
check() {
    local shown="${*@Q}" value=unset tool_status builtin_status assigned_status
    run_tool "$@" >"$work/tool"
    tool_status=$?
    binary_digits "$@" >"$work/builtin"
    builtin_status=$?
    binary_digits -v value "$@"
    assigned_status=$?
    printf '%s' "$value" >"$work/assigned"
    cmp -s "$work/tool" "$work/builtin" ||
        fail "[$shown] wrote '$(cat "$work/builtin")', the tool '$(cat "$work/tool")'"
    cmp -s "$work/tool" "$work/assigned" ||
        fail "[$shown] -v assigned '$value', the tool wrote '$(cat "$work/tool")'"
    { [ "$builtin_status" = "$tool_status" ] && [ "$assigned_status" = "$tool_status" ]; } ||
        fail "[$shown] statuses $builtin_status and $assigned_status (-v), the tool's $tool_status"
}

# The command-line cases: the usage note, text that reads as zero, parsing,
# clamping, the lowest value among others, and the overshoot's leading
# digit after longer values have left theirs in the tables.
check
check 0
check -0
check +0
check abc
check ''
check -
check 0x1A
check '  +42x'
check $' \t\n\v\f\r-7'
check '5 7'
check 5 7
check -10
check 5
check -9223372036854775808
check -9223372036854775807
check -9223372036854775809
check -99999999999999999999
check 9223372036854775807
check 4611686018427387903
check -4611686018427387903
check 9223372036854775808
check 9007199254740992
check 18014398509481983
check -18014398509481983
check -9223372036854775296
check -9223372036854775295
check 1
check -1
check -9223372036854775808
check -- 5

# Seeded values of every length, one after another in this shell.
RANDOM=20261221
for ((i = 0; i < 300; i++)); do
    bits=$(((RANDOM << 49) ^ (RANDOM << 34) ^ (RANDOM << 19) ^ (RANDOM << 4) ^ RANDOM))
    value=$((bits >> (RANDOM % 64)))
    ((RANDOM % 2)) && value=$((-value))
    check "$value"
done

# -v takes the names that printf -v takes and sets what it sets, with
# bash's own messages where it cannot (readonly, invalid, a bad subscript)
# and status 2 where printf's is 1. With assoc_expand_once a subscript is
# expanded once, so the command substitution in a key is not run.
after_v() { # COMMAND NAME: the command's messages and status, then the variables
    (
        declare -a list=([1]=old)
        declare -A table=()
        declare -r fixed=kept
        key="\$(echo run >&2)"
        : "$key"
        "$1" -v "$2" "$3" 2>&1
        echo "status $?"
        declare -p list table fixed 2>&1
    ) | sed "s/\b$1: //"
}
for option in -u -s; do
    shopt "$option" assoc_expand_once
    for name in value 'list[3]' 'list[-9]' 'table[a key]' "table[\$key]" fixed GROUPS 1x 'a b' \
        'list[' ''; do
        expected=$(after_v printf "$name" 0110 | sed 's/^status 1$/status 2/')
        actual=$(after_v binary_digits "$name" -10)
        [ "$actual" = "$expected" ] ||
            fail "shopt $option assoc_expand_once, -v '$name': '$actual', printf -v: '$expected'"
    done
done
# Names written out in the command, which bash marks as array references.
declare -A printed=() assigned=()
printf -v printed[a] %s 11
printf -v "printed[\$key]" %s 100
binary_digits -v assigned[a] 3
binary_digits -v "assigned[\$key]" 4
[ "$(declare -p assigned)" = "$(declare -p printed | sed 's/printed/assigned/')" ] ||
    fail "literal names under assoc_expand_once: $(declare -p assigned), printf -v: $(declare -p printed)"
shopt -u assoc_expand_once
[[ $(after_v binary_digits 'table[a key]' -10) == *'["a key"]="0110"'* ]] ||
    fail "-v 'table[a key]' did not set it: $(after_v binary_digits 'table[a key]' -10)"
message=$(binary_digits -v 2>&1)
status=$?
# bash's "usage:" is in the user's language; the usage line is the builtin's.
{ [ "$status" = 2 ] && [[ $message == *"binary_digits [-v var] [integer]"* ]]; } ||
    fail "-v without a name: status $status, message '$message'"

# A failed write gives 2 and says nothing, as the tool does; what could not
# be written does not come out later, and the next call writes as usual.
for target in /dev/full '&-'; do
    if [ "$target" = /dev/full ]; then
        if [ ! -c /dev/full ]; then
            echo "SKIP: writing to >/dev/full: this system has no /dev/full"
            continue
        fi
        binary_digits -10 >/dev/full 2>"$work/errors"
    else
        binary_digits -10 >&- 2>"$work/errors"
    fi
    status=$?
    { [ "$status" = 2 ] && [ ! -s "$work/errors" ]; } ||
        fail "writing to >$target: status $status, errors '$(cat "$work/errors")'"
    { binary_digits 5 && echo " echo"; } >"$work/next" 2>&1
    [ "$(cat "$work/next")" = "101 echo" ] ||
        fail "after >$target the next calls wrote '$(cat "$work/next")'"
done

# To a pipe without a reader, SIGPIPE ends the builtin's shell as it ends
# the tool. The reader is a process substitution that has ended, and waited
# for, before the write: no other process holds the pipe's reading end (in a
# pipeline, the shell that starts the reader holds it for a moment after).
# The writer starts with SIGPIPE at its default action, which whatever
# started the test may have set to ignore (a shell cannot trap a signal
# ignored when it starts).
pipe_status() { # SCRIPT: the status of a new shell running SCRIPT into that pipe
    local pipe
    exec {pipe}> >(:)
    wait "$!"
    # shellcheck disable=SC2016 # expanded by the writer
    env --default-signal=PIPE "$BASH" -c "$1" _ "$builtin_file" "$tool" >&"$pipe"
    echo "$?"
    exec {pipe}>&-
}
if ! env --default-signal=PIPE true 2>/dev/null; then
    echo "SKIP: to a pipe without a reader: env has no --default-signal (GNU coreutils 8.31)"
else
    # shellcheck disable=SC2016 # expanded by the writer
    tool_pipe=$(pipe_status 'exec -a binary_digits "$2" -10')
    # shellcheck disable=SC2016 # expanded by the writer
    builtin_pipe=$(pipe_status 'enable -f "$1" binary_digits && binary_digits -10')
    { [ "$builtin_pipe" = "$tool_pipe" ] && [ "$tool_pipe" = 141 ]; } ||
        fail "to a pipe without a reader: the builtin $builtin_pipe, the tool $tool_pipe"
    # Where the shell traps SIGPIPE, the trap takes it and the write fails;
    # the tool starts with the default action back.
    # shellcheck disable=SC2016 # expanded by the writer
    tool_pipe=$(pipe_status 'trap : PIPE; exec -a binary_digits "$2" -10')
    # shellcheck disable=SC2016 # expanded by the writer
    builtin_pipe=$(pipe_status 'enable -f "$1" binary_digits && trap : PIPE && binary_digits -10')
    [ "$builtin_pipe,$tool_pipe" = 2,141 ] ||
        fail "SIGPIPE trapped, to a pipe without a reader: the builtin $builtin_pipe, the tool $tool_pipe"
fi

# A trapped signal that interrupts the write loses nothing: bash catches it
# without SA_RESTART, so write returns EINTR, and the builtin writes again.
# An untrapped SIGINT or SIGHUP still ends the shell, as it ends the tool.
# The writer fills a FIFO until a write would block, then calls the builtin;
# the signal is sent once the kernel shows the shell waiting in the pipe's
# write (/proc/PID/wchan), and the reader takes everything once the shell
# has taken the signal (a write that finds room first would not see it).
# signal_pending PID SIGNAL: whether SIGNAL waits for process PID to take it.
signal_pending() {
    local number mask=0 key value _
    number=$(kill -l "$2")
    {
        while read -r key value _; do
            case $key in SigPnd: | ShdPnd:) mask=$((mask | 16#$value)) ;; esac
        done <"/proc/$1/status"
    } 2>/dev/null
    (((mask >> (number - 1)) & 1))
}
signal_during_write() { # SIGNAL TRAP: "shell S, wrote: ..., status ...", or why to skip
    local fifo="$work/fifo" writer reader wrote status=0
    rm -f "$fifo" && mkfifo "$fifo"
    # The shell ignores SIGINT in what it starts in the background, and
    # whatever started this test may ignore SIGINT or SIGHUP (nohup); a
    # shell started so cannot trap them. The writer starts with every signal
    # back to its default action.
    # shellcheck disable=SC2016 # expanded by the writer
    env --default-signal "$BASH" -c 'enable -f "$1" binary_digits
        [ -z "$4" ] || trap "$4" "$3"
        exec >"$2"
        dd if=/dev/zero of="$2" bs=4096 oflag=nonblock 2>/dev/null
        binary_digits -9223372036854775808
        echo "status $?, trap: ${trapped:-no}" >&2' _ "$builtin_file" "$fifo" "$1" "$2" \
        2>"$work/writer" &
    writer=$!
    exec {reader}<"$fifo"
    until [[ $(cat "/proc/$writer/wchan" 2>/dev/null) == *pipe_write ]]; do
        if ! kill -0 "$writer" 2>/dev/null; then
            exec {reader}<&-
            echo "skip: the shell was never seen waiting in a pipe's write"
            return
        fi
        sleep 0.01
    done
    kill -s "$1" "$writer"
    while signal_pending "$writer" "$1"; do
        sleep 0.01
    done
    wrote=$(tail -c 64 <&"$reader" | tr -d '\0')
    exec {reader}<&-
    wait "$writer" || status=$?
    echo "shell $status, wrote: $wrote, $(cat "$work/writer")"
}
if [ ! -r "/proc/$$/wchan" ]; then
    echo "SKIP: a signal during the write: this system has no /proc/PID/wchan"
elif ! env --default-signal=INT true 2>/dev/null; then
    echo "SKIP: a signal during the write: env has no --default-signal (GNU coreutils 8.31)"
else
    trapped="shell 0, wrote: 1$(printf '0%.0s' {1..63}), status 255, trap: yes"
    for signal_case in "USR1 trapped=yes:$trapped" "ALRM trapped=yes:$trapped" \
        "INT trapped=yes:$trapped" "INT :shell 130, wrote: , " "HUP :shell 129, wrote: , "; do
        read -r signal action <<<"${signal_case%%:*}"
        outcome=$(signal_during_write "$signal" "$action")
        if [[ $outcome == skip:* ]]; then
            echo "SKIP: $signal during the write: ${outcome#skip: }"
        elif [ "$outcome" != "${signal_case#*:}" ]; then
            fail "${action:+trapped }$signal during the write: '$outcome'"
        fi
    done
fi

# A trap that calls the builtin while -v expands its subscript leaves the
# outer answer whole. The subscript's command substitution sends the signal;
# bash runs the trap while it reads the substitution's output or after the
# assignment, as its signal arrives, so the case runs 50 times and counts the
# calls the trap made before the assignment. (In a subshell: bash runs no
# trap while a command substitution's own command substitution runs.)
(
    trap '[ -n "${outer[1]+set}" ] || during=$((during + 1)); binary_digits -v inner 7' USR1
    # shellcheck disable=SC2034 # shell is read in the subscript
    shell=$BASHPID during=0 wrong="" status=0 inner=unset
    for ((i = 0; i < 50; i++)); do
        declare -a outer=()
        # shellcheck disable=SC2016 # the subscript is the builtin's to expand
        binary_digits -v 'outer[$(kill -s USR1 $shell; echo 1)]' 5
        status=$?
        [ "$status,${outer[1]-unset},$inner" = "0,101,111" ] ||
            wrong="status $status, ${outer[*]}, $inner"
    done
    echo "$during ${wrong:-right}"
) >"$work/nested" 2>&1
read -r during nested <"$work/nested"
if [ "$nested" != right ]; then
    fail "a call from a trap during -v: '$(cat "$work/nested")'"
elif [ "$during" = 0 ]; then
    echo "SKIP: a call from a trap during -v: bash ran the trap after the assignment 50 times"
fi

# A trap that unloads the builtin while -v expands its subscript ends the
# name, not the call: the call finishes, and a new load works. The
# subscript's command substitution sends the signal once the shell is seen
# reading its output (bash runs traps there while a builtin runs), then
# waits on a FIFO until the trap has run.
cat >"$work/unload.sh" <<'END'
enable -f "$1" binary_digits
fifo=$2 shell=$$
trap 'enable -d binary_digits; : >"$fifo"' USR1
declare -a o=()
# shellcheck disable=SC2016 # the subscript is the builtin's to expand
binary_digits -v 'o[$(for ((i = 0; i < 1000; i++)); do
        [[ $(<"/proc/$shell/wchan") == *pipe_read ]] && break
        sleep 0.01
    done
    if ((i < 1000)); then kill -s USR1 "$shell"; read -r _ <"$fifo"; else echo "never seen reading" >&2; fi
    echo 1)]' 5
echo "status $?, ${o[*]}, $([ "$(type -t binary_digits)" = builtin ] || echo gone)"
enable -f "$1" binary_digits && binary_digits 6
END
if [ ! -r "/proc/$$/wchan" ]; then
    echo "SKIP: a trap that unloads the builtin: this system has no /proc/PID/wchan"
else
    mkfifo "$work/unload"
    unloaded=$("$BASH" "$work/unload.sh" "$builtin_file" "$work/unload" 2>&1)
    status=$?
    if [[ $unloaded == "never seen reading"* ]]; then
        echo "SKIP: a trap that unloads the builtin: the shell was never seen reading (wchan)"
    elif [ "$status,$unloaded" != "0,status 0, 101, gone"$'\n'"110" ]; then
        fail "a trap that unloads the builtin during -v: bash $status, '$unloaded'"
    fi
fi

# help, unloading and loading again. What binary_digits is once unloaded
# depends on PATH (an installed tool is found); it is no longer the builtin.
[[ $(help binary_digits) == *"binary_digits [-v var] [integer]"*"-v var"* ]] ||
    fail "help binary_digits: '$(help binary_digits)'"
enable -d binary_digits || fail "enable -d binary_digits failed"
[ "$(type -t binary_digits)" != builtin ] || fail "binary_digits is still a builtin"
enable -f "$builtin_file" binary_digits || fail "loading again failed"
again=
binary_digits -v again -9223372036854775808
status=$?
{ [ "$status" = 255 ] && [ "$again" = "1$(printf '0%.0s' {1..63})" ]; } ||
    fail "after loading again: status $status, '$again'"

# Loads and unloads in any order leave every registration working, each in
# a shell of its own: a builtin named twice (bash registers it twice) with
# one unloaded; loaded again while loaded; loaded where the C library's
# fmemopen fails, as when memory runs out. The loader splits LD_PRELOAD at
# blanks, so the library goes by its name and its folder is searched, where
# a blank may stand.
# shellcheck disable=SC2016 # expanded by each shell
sequences=(
    'enable -f "$1" binary_digits binary_digits; enable -d binary_digits'
    'enable -f "$1" binary_digits; enable -f "$1" binary_digits 2>/dev/null'
    'enable -f "$1" binary_digits; enable -d binary_digits; enable -f "$1" binary_digits'
)
for sequence in "${sequences[@]}"; do
    for preload in "" "$(basename "$failing_fmemopen")"; do
        # shellcheck disable=SC2016 # expanded by each shell
        outcome=$(LD_LIBRARY_PATH=$(dirname "$failing_fmemopen") LD_PRELOAD=$preload "$BASH" -c \
            "$sequence"'; binary_digits -v x -6; echo "status $?, $x"; binary_digits 6' \
            _ "$builtin_file" 2>&1)
        [ "$outcome" = "status 0, 010"$'\n'"110" ] ||
            fail "after '$sequence'${preload:+ with $preload}: '$outcome'"
    done
done

# Nothing grows with loads: 10,000 of them, each named twice and one name
# unloaded, leave the shell's resident size within 1 MiB of where it was.
if [ ! -r /proc/self/status ]; then
    echo "SKIP: memory over loads: this system has no /proc/PID/status"
else
    # shellcheck disable=SC2016 # expanded by the inner shell
    growth=$("$BASH" -c 'resident() { local key value _; while read -r key value _; do
                [ "$key" = VmRSS: ] && echo "$value"; done </proc/$$/status; }
        enable -f "$1" binary_digits
        before=$(resident)
        for ((i = 0; i < 10000; i++)); do
            enable -f "$1" binary_digits binary_digits; enable -d binary_digits
        done 2>/dev/null
        echo $(($(resident) - before))' _ "$builtin_file")
    [ "$growth" -lt 1024 ] || fail "10,000 loads grew the shell by $growth kB"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "the builtin agrees with the tool"
