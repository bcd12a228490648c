#!/usr/bin/env bash
# install_tools.sh [--package PACKAGE]... STEP...: installs what the CI
# steps named need and is missing, and the Debian packages named, and
# nothing else. A step says what it needs on a line of its
# opening comment:
#   # needs: PACKAGE... [+STEP...] [zig]
# Debian packages, the needs of another step (+STEP, for a step that runs
# that one's script), and zig (cmake/toolchains/zig/install.sh, from the
# npm registry); a step whose targets are in the table (cmake/targets.cmake)
# needs what each of them needs too. Debian's packages are installed as
# root with apt-get (waiting up to five minutes for another apt to finish),
# without recommends, each once; apt-get lists what else comes with them,
# and which installed packages it upgrades because one of them needs a
# newer version. Run as another user, it names the packages missing and
# the command that installs them, and fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

arguments=("$@")
packages=()
zig=no
seen=" "
# collect STEP: adds the needs of STEP, and of the steps it names, once.
collect() {
    local step=$1 word line words=()
    [[ $seen != *" $1 "* ]] || return 0
    seen+="$1 "
    [ -f ".ci/steps/$step.sh" ] || { echo "install_tools: no step $step" >&2; exit 2; }
    while read -r line; do
        read -ra line_words <<<"$line"
        words+=("${line_words[@]}")
    done < <(sed -n 's/^# needs: //p' ".ci/steps/$step.sh")
    for word in "${words[@]}"; do
        case $word in
            +*) collect "${word#+}" ;;
            zig) zig=yes ;;
            *) packages+=("$word") ;;
        esac
    done
}
while [ "${1-}" = --package ]; do
    packages+=("$2")
    shift 2
done
for step in "$@"; do
    collect "$step"
done

# install PACKAGE...: installs those that are not there. A package is there
# when dpkg has it installed, or when a program of its name is on the
# search path (Node.js's own packages hold npm, and conflict with Debian's).
install() {
    local missing=() package
    for package in "$@"; do
        command -v "$package" >/dev/null 2>&1 ||
            dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    # Each once, in the order first named.
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
    if [ "$(id -u)" -ne 0 ]; then
        echo "install_tools: missing Debian packages: ${missing[*]}" >&2
        echo "install_tools: install them once, as root: sudo $0 ${arguments[*]}" >&2
        exit 1
    fi
    echo "install_tools: installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
    local apt_options=(-o DPkg::Lock::Timeout=300)
    apt-get "${apt_options[@]}" update
    DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --no-install-recommends \
        "${missing[@]}"
}

# The table is read with cmake: that comes first, with the steps' own needs.
install cmake "${packages[@]}"
targets=()
while IFS=$'\t' read -r step needs; do
    if [[ $seen == *" $step "* ]]; then
        for word in $needs; do
            if [ "$word" = zig ]; then zig=yes; else targets+=("$word"); fi
        done
    fi
done < <(cmake -D "fields=step needs" -P cmake/targets.cmake)
[ "$zig" = no ] || targets+=(nodejs npm)
install "${targets[@]}"
if [ "$zig" = yes ]; then
    echo "install_tools: zig $(cmake/toolchains/zig/install.sh)"
fi
echo "install_tools: what the steps need is there${*:+: $*}"
