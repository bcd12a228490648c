#!/bin/sh
# link_record.sh COMMAND...: the release's link launcher. Runs the link
# COMMAND with -v (the linker's command line) and --print-map, neither of
# which changes what is linked, in the C locale (GNU ld's map speaks the
# builder's language); writes the folder it ran in, then all it printed, to
# OUTPUT.link beside the program (-o OUTPUT), for packaging/sbom.py.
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
