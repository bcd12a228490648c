#!/usr/bin/env bash
# Signs a release's checksums, after packaging/release.sh has made OUTDIR:
#   packaging/sign.sh OUTDIR SECRET_KEY [PUBLIC_KEY]
# writes OUTDIR/SHA256SUMS.minisig, minisign's signature of SHA256SUMS with
# the secret key in the file SECRET_KEY (minisign asks for its password, if
# it has one). The signature's trusted comment, which the signature covers
# too, names the release, "binary_digits VERSION SHA256SUMS", so that the
# SHA256SUMS of another release, with its own good signature, cannot pass
# for this one's. Signing is a step of its own, so that the downloads stay
# reproducible and no key is needed to make them. It signs only checksums
# that hold: every file SHA256SUMS lists must be there and match, and every
# file of OUTDIR (those whose names begin with a dot too) must be listed.
# It signs only with the published key: PUBLIC_KEY (packaging/minisign.pub
# unless given) must exist, and the new signature must verify with it. The
# new signature is written beside the old one and takes its place only once
# it verifies, so that a wrong key or password leaves the old signature as
# it was. Users verify with
#   minisign -Vm SHA256SUMS -p minisign.pub
# and read the trusted comment it prints.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 OUTDIR SECRET_KEY [PUBLIC_KEY]" >&2
    exit 2
fi
command -v minisign >/dev/null 2>&1 ||
    { echo "sign: minisign not found (Debian: minisign)" >&2; exit 2; }
out=$1
key=$2
public_key=${3:-$(dirname "$0")/minisign.pub}
[ -f "$out/SHA256SUMS" ] || { echo "sign: $out has no SHA256SUMS" >&2; exit 2; }
[ -f "$key" ] || { echo "sign: no secret key $key" >&2; exit 2; }
if [ ! -f "$public_key" ]; then
    echo "sign: no public key $public_key is published, so no signature could be checked;" \
        "nothing signed" >&2
    exit 1
fi
# The release is named by its source archive, binary_digits-VERSION.tar.gz,
# the one file of SHA256SUMS whose version no target name follows.
versions=$(LC_ALL=C sed -n 's/^[0-9a-f]\{64\}  binary_digits-\([^-]*\)\.tar\.gz$/\1/p' "$out/SHA256SUMS")
if [ -z "$versions" ] || [ "$(wc -l <<<"$versions")" -ne 1 ]; then
    echo "sign: SHA256SUMS names no single source archive binary_digits-VERSION.tar.gz" >&2
    exit 1
fi
# The checksums hold for every file, and list every file.
if ! failed=$(cd "$out" && LC_ALL=C sha256sum --strict --quiet -c SHA256SUMS 2>&1); then
    echo "sign: SHA256SUMS does not hold, nothing signed:" >&2
    echo "$failed" >&2
    exit 1
fi
unlisted=$(cd "$out" && shopt -s dotglob && for file in *; do
    case $file in SHA256SUMS | SHA256SUMS.minisig | SHA256SUMS.minisig.new) continue ;; esac
    LC_ALL=C awk -v file="$file" 'substr($0, 67) == file { found = 1 } END { exit !found }' \
        SHA256SUMS || echo "$file"
done)
if [ -n "$unlisted" ]; then
    echo "sign: SHA256SUMS does not list: $unlisted; nothing signed" >&2
    exit 1
fi
comment="binary_digits $versions SHA256SUMS"
rm -f "$out/SHA256SUMS.minisig.new"
if ! minisign -S -s "$key" -m "$out/SHA256SUMS" -x "$out/SHA256SUMS.minisig.new" -t "$comment"; then
    rm -f "$out/SHA256SUMS.minisig.new"
    echo "sign: minisign failed; SHA256SUMS.minisig is as it was" >&2
    exit 1
fi
if ! minisign -V -q -m "$out/SHA256SUMS" -x "$out/SHA256SUMS.minisig.new" -p "$public_key"; then
    rm -f "$out/SHA256SUMS.minisig.new"
    echo "sign: the signature does not verify with $public_key (another key?);" \
        "SHA256SUMS.minisig is as it was" >&2
    exit 1
fi
mv "$out/SHA256SUMS.minisig.new" "$out/SHA256SUMS.minisig"
echo "signed: $out/SHA256SUMS.minisig, trusted comment '$comment'"
