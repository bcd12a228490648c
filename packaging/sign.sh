#!/usr/bin/env bash
# packaging/sign.sh OUTDIR SECRET_KEY [PUBLIC_KEY]: signs the SHA256SUMS of
# the release in OUTDIR into SHA256SUMS.minisig (trusted comment
# "binary_digits VERSION SHA256SUMS"), only where SHA256SUMS holds and lists
# every file (dot files too), and only with the published key (PUBLIC_KEY,
# else packaging/minisign.pub); the old signature stays until the new one
# verifies. docs/releasing.md says why, and how users verify.
set -euo pipefail
# refuse STATUS MESSAGE...: stops, leaving any signature as it was.
refuse() {
    rm -f "${out:-/nonexistent}/SHA256SUMS.minisig.new"
    echo "sign: ${*:2}" >&2
    exit "$1"
}
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 OUTDIR SECRET_KEY [PUBLIC_KEY]" >&2; exit 2; }
command -v minisign >/dev/null 2>&1 || refuse 2 "minisign not found (Debian: minisign)"
out=$1 key=$2 public_key=${3:-$(dirname "$0")/minisign.pub}
[ -f "$out/SHA256SUMS" ] || refuse 2 "$out has no SHA256SUMS"
[ -f "$key" ] || refuse 2 "no secret key $key"
[ -f "$public_key" ] ||
    refuse 1 "no public key $public_key is published, so no signature could be checked; nothing signed"
# The release is named by its source archive, binary_digits-VERSION.tar.gz,
# the one file of SHA256SUMS whose version no target name follows.
versions=$(LC_ALL=C sed -n 's/^[0-9a-f]\{64\}  binary_digits-\([^-]*\)\.tar\.gz$/\1/p' "$out/SHA256SUMS")
[ "$(grep -c . <<<"$versions")" -eq 1 ] ||
    refuse 1 "SHA256SUMS names no single source archive binary_digits-VERSION.tar.gz"
# The checksums hold for every file, and list every file.
failed=$(cd "$out" && LC_ALL=C sha256sum --strict --quiet -c SHA256SUMS 2>&1) ||
    refuse 1 "SHA256SUMS does not hold, nothing signed:"$'\n'"$failed"
unlisted=$(cd "$out" && shopt -s dotglob && for file in *; do
    case $file in SHA256SUMS | SHA256SUMS.minisig | SHA256SUMS.minisig.new) continue ;; esac
    LC_ALL=C awk -v file="$file" 'substr($0, 67) == file { found = 1 } END { exit !found }' \
        SHA256SUMS || echo "$file"
done)
[ -z "$unlisted" ] || refuse 1 "SHA256SUMS does not list: $unlisted; nothing signed"
comment="binary_digits $versions SHA256SUMS"
rm -f "$out/SHA256SUMS.minisig.new"
minisign -S -s "$key" -m "$out/SHA256SUMS" -x "$out/SHA256SUMS.minisig.new" -t "$comment" ||
    refuse 1 "minisign failed; SHA256SUMS.minisig is as it was"
minisign -V -q -m "$out/SHA256SUMS" -x "$out/SHA256SUMS.minisig.new" -p "$public_key" ||
    refuse 1 "the signature does not verify with $public_key (another key?); SHA256SUMS.minisig is as it was"
mv "$out/SHA256SUMS.minisig.new" "$out/SHA256SUMS.minisig"
echo "signed: $out/SHA256SUMS.minisig, trusted comment '$comment'"
