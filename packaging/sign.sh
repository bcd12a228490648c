#!/usr/bin/env bash
# Signs a release's checksums, after packaging/release.sh has made OUTDIR:
#   packaging/sign.sh OUTDIR SECRET_KEY
# writes OUTDIR/SHA256SUMS.minisig, minisign's signature of SHA256SUMS with
# the secret key in the file SECRET_KEY (minisign asks for its password, if
# it has one). The signature's trusted comment, which the signature covers
# too, names the release, "binary_digits VERSION SHA256SUMS", so that the
# SHA256SUMS of another release, with its own good signature, cannot pass
# for this one's. Signing is a step of its own, so that the downloads stay
# reproducible and no key is needed to make them. Users verify with
#   minisign -Vm SHA256SUMS -p minisign.pub
# and read the trusted comment it prints.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 OUTDIR SECRET_KEY" >&2
    exit 2
fi
command -v minisign >/dev/null 2>&1 ||
    { echo "sign: minisign not found (Debian: minisign)" >&2; exit 2; }
out=$1
key=$2
[ -f "$out/SHA256SUMS" ] || { echo "sign: $out has no SHA256SUMS" >&2; exit 2; }
[ -f "$key" ] || { echo "sign: no secret key $key" >&2; exit 2; }
# The release is named by its source archive, binary_digits-VERSION.tar.gz,
# the one file of SHA256SUMS whose version no target name follows.
versions=$(LC_ALL=C sed -n 's/^[0-9a-f]\{64\}  binary_digits-\([^-]*\)\.tar\.gz$/\1/p' "$out/SHA256SUMS")
if [ -z "$versions" ] || [ "$(wc -l <<<"$versions")" -ne 1 ]; then
    echo "sign: SHA256SUMS names no single source archive binary_digits-VERSION.tar.gz" >&2
    exit 1
fi
comment="binary_digits $versions SHA256SUMS"
rm -f "$out/SHA256SUMS.minisig"
minisign -S -s "$key" -m "$out/SHA256SUMS" -x "$out/SHA256SUMS.minisig" -t "$comment"
echo "signed: $out/SHA256SUMS.minisig, trusted comment '$comment'"
