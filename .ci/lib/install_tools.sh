#!/usr/bin/env bash
# Installs whatever CI's steps need and is missing: Debian's packages (as
# root, with apt-get; it waits up to five minutes for another apt to finish),
# and zig from the npm registry (packaging/install_zig.sh). Says what it
# installs before it does; apt-get lists what else comes with them, and
# which installed packages it upgrades because they need a newer version.
set -euo pipefail

missing=()
need_command() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need_package() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed' || missing+=("$1")
}

need_command cmake cmake
need_command make make
need_command g++ g++
need_command clang++ clang
# An older compiler: g++ 11, whose _FORTIFY_SOURCE stops at 2 (gcc11 step).
need_command g++-11 g++-11
need_command clang-format clang-format
need_command clang-tidy clang-tidy
need_command groff groff-base
need_command file file
need_command dpkg-shlibdeps dpkg-dev
need_command git git
# The debugger a first change is checked with (first_change step).
need_command gdb gdb
# Fresh Debian systems to build in (fresh_machines step).
need_command mmdebstrap mmdebstrap
need_package libgtest-dev
# bash's headers for loadable builtins, for the bash builtin.
need_package bash-builtins
# Packages: lintian for the Debian package, rpmbuild for the RPM.
need_command lintian lintian
need_command hardening-check devscripts
need_command rpmbuild rpm
# Release downloads: the ZIP's normaliser, and reprotest with what its
# variations need (faketime, disorderfs, the locales).
need_command strip-nondeterminism strip-nondeterminism
need_command reprotest reprotest
need_command diffoscope diffoscope-minimal
need_command faketime faketime
need_command disorderfs disorderfs
need_package locales-all
# The downloads' inventory (llvm-nm reads macOS programs) and signed checksums.
need_command llvm-nm llvm
need_command minisign minisign
need_command python3 python3
# Proof: coverage, static analysis and the fuzzer (libFuzzer comes with
# clang's run-time libraries).
need_command gcovr gcovr
need_command cppcheck cppcheck
# Shell: shellcheck, and PyYAML for Debian's own python3, which reads the
# hosted workflow's run: blocks.
need_command shellcheck shellcheck
need_package python3-yaml
need_package libclang-rt-14-dev
# Windows: the mingw-w64 cross compiler and wine.
need_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need_package wine64
# Cross builds: the compilers, the emulators, and GoogleTest's sources.
for triplet in i686-linux-gnu arm-linux-gnueabihf arm-linux-gnueabi aarch64-linux-gnu \
    s390x-linux-gnu powerpc64le-linux-gnu mipsel-linux-gnu mips64el-linux-gnuabi64 \
    riscv64-linux-gnu m68k-linux-gnu powerpc-linux-gnu; do
    need_command "$triplet-g++" "g++-$triplet"
done
need_command qemu-s390x qemu-user
# WebAssembly: WASI's C library, libc++ and clang's run-time for wasm32, and
# lld's wasm-ld; Node.js runs the programs.
for package in wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32; do
    need_package "$package"
done
need_command wasm-ld lld
need_command node nodejs
need_package googletest
# zig comes from the npm registry (below).
need_command npm npm

if [ ${#missing[@]} -gt 0 ]; then
    echo "install_tools: installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
    apt_options=(-o DPkg::Lock::Timeout=300)
    apt-get "${apt_options[@]}" update
    DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --no-install-recommends \
        "${missing[@]}"
else
    echo "install_tools: every Debian package needed is installed"
fi

# zig, for the musl and macOS builds.
echo "install_tools: zig $("$(dirname "$0")/../../packaging/install_zig.sh")"
