#!/bin/sh
# link_record.sh COMMAND...: the link launcher of the release's builds
# (packaging/release.sh). Runs the link COMMAND with -v, for which the
# compiler shows the linker's command line, and the linker's --print-map,
# neither of which changes what is linked, in the C locale (GNU ld's map
# speaks the builder's language), and writes the folder it ran in, then all
# the link printed, to OUTPUT.link beside the program it makes (-o OUTPUT),
# which packaging/sbom.py reads.
output=
previous=
for argument in "$@"; do
    [ "$previous" != -o ] || output=$argument
    previous=$argument
done
[ -n "$output" ] || { echo "link_record: no -o OUTPUT in: $*" >&2; exit 2; }
pwd >"$output.link"
if ! LC_ALL=C "$@" -v -Wl,--print-map >>"$output.link" 2>&1; then
    cat "$output.link" >&2
    exit 1
fi
