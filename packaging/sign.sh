#!/usr/bin/env bash
# Signs a release's checksums, after packaging/release.sh has made OUTDIR:
#   packaging/sign.sh OUTDIR SECRET_KEY [PUBLIC_KEY]
# writes OUTDIR/SHA256SUMS.minisig, minisign's signature with the trusted
# comment "binary_digits VERSION SHA256SUMS", only where SHA256SUMS holds
# and lists every file (dot files too), and only with the published key
# (PUBLIC_KEY, else packaging/minisign.pub); the old signature stays until
# the new one verifies. docs/releasing.md says why, and how users verify.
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
