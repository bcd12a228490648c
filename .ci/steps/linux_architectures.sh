#!/usr/bin/env bash
# The other Linux architectures, built with Debian's cross compilers and run
# under qemu-user: the whole suite for i686, s390x, arm, riscv64 and m68k;
# the command-line tests and the libraries check for the rest (each preset's
# test preset says which). Takes preset names to run only those.
# shellcheck source=SCRIPTDIR/../lib/common.sh
source "$(dirname "$0")/../lib/common.sh"
if [ $# -eq 0 ]; then
    set -- i686 s390x arm armel riscv64 m68k aarch64 ppc64le mipsel mips64el powerpc
fi
test_preset "$@"
