"""Writes the release's bill of materials, CycloneDX 1.6 JSON, for
packaging/release.sh:

  sbom.py OUTDIR VERSION SOURCE_DATE_EPOCH MANIFESTS NAME=VERSION...

MANIFESTS is a folder with one JSON file per download of OUTDIR:
  download   its file name in OUTDIR
  tool       the tool as that download holds it (a file to hash), if any
  contains   the components linked into the tool (packaging/inventory.py)
  requires   what the tool needs that the download does not hold, such as
             glibc, macOS or a Windows DLL: name, version (the lowest it
             takes, where there is one), cpe, purl
  builtin    the bash builtin the download holds, if any: path (a file to
             hash), contains and requires, as above (glibc's and GCC's
             start files; glibc, and the bash that loads it)
Each NAME=VERSION is a tool that built the downloads or rewrote what they
hold; NAME=VERSION PURL SHA-512 one that came from a registry, as it did.

Writes OUTDIR/binary_digits-VERSION.cdx.json: each download with its
SHA-256 and SHA-512, what it contains, and what its tool depends on; the
time stamp is SOURCE_DATE_EPOCH and the serial number is made from the
document's content, so the same downloads give the same bytes.
"""
import datetime
import hashlib
import json
import os
import sys
import uuid

from license_expression import combine_expressions, get_spdx_licensing

SPDX_IDS = {"MIT", "ZPL-2.1"}
SPDX = get_spdx_licensing()


def hashes(path):
    with open(path, "rb") as file:
        data = file.read()
    return [{"alg": "SHA-256", "content": hashlib.sha256(data).hexdigest()},
            {"alg": "SHA-512", "content": hashlib.sha512(data).hexdigest()}]


def licenses(names, texts=None):
    """CycloneDX licenses: SPDX ids where there are, and a license's name
    with its text for each LicenseRef the component defines; else one SPDX
    expression of them all, checked against SPDX's lists."""
    texts = texts or {}
    if all(name in SPDX_IDS or name in texts for name in names):
        return [{"license": {"id": name}} if name in SPDX_IDS else
                {"license": {"name": name, "text": {"contentType": "text/plain", "content": texts[name]}}}
                for name in names]
    expression = combine_expressions(names, licensing=SPDX)
    if SPDX.validate(str(expression)).errors:
        sys.exit(f"sbom: {names}: {SPDX.validate(str(expression)).errors}")
    return [{"expression": expression.render_as_readable()}]


def component(ref, kind, entry):
    result = {"type": kind, "bom-ref": ref, "name": entry["name"]}
    for key in ("version", "description", "cpe", "purl"):
        if entry.get(key):
            result[key] = entry[key]
    if entry.get("licenses"):
        result["licenses"] = licenses(entry["licenses"], entry.get("license_texts"))
    return result


def required(externals, entry):
    """Records what a program needs of the system (a version, where it has
    one, is the lowest it takes); returns its bom-ref."""
    ref = f"external/{entry['name']}" + (f"@{entry['version']}" if entry.get("version") else "")
    externals[ref] = entry
    return ref


def main(outdir, version, epoch, manifests, *tool_versions):
    timestamp = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    tools = []
    for tool in tool_versions:
        name, facts = tool.split("=", 1)
        tool_version, *registry = facts.split(" ")
        tools.append({"type": "application", "name": name, "version": tool_version})
        if registry:
            tools[-1].update(purl=registry[0], hashes=[{"alg": "SHA-512", "content": registry[1]}])
    downloads, dependencies, musl_refs, externals = [], [], [], {}
    for name in sorted(os.listdir(manifests)):
        with open(os.path.join(manifests, name), encoding="utf-8") as file:
            manifest = json.load(file)
        ref = f"download/{manifest['download']}"
        download = {"type": "file", "bom-ref": ref, "name": manifest["download"],
                    "hashes": hashes(os.path.join(outdir, manifest["download"]))}
        if manifest.get("tool"):
            tool_ref = f"{ref}#binary_digits"
            tool = component(tool_ref, "application", {
                "name": "binary_digits", "version": version, "licenses": ["MIT"],
                "purl": f"pkg:generic/binary_digits@{version}",
                "description": manifest.get("description", "the tool")})
            tool["hashes"] = hashes(manifest["tool"])
            parts = [tool]
            depends = []
            for entry in manifest.get("contains", []):
                part_ref = f"{ref}#{entry['name']}"
                parts.append(component(part_ref, "library", entry))
                depends.append(part_ref)
                if entry["name"] == "musl":
                    musl_refs.append(part_ref)
            for entry in manifest.get("requires", []):
                depends.append(required(externals, entry))
            dependencies.append({"ref": tool_ref, "dependsOn": sorted(depends)})
            builtin = manifest.get("builtin")
            if builtin:
                builtin_ref = f"{ref}#bash-builtin"
                part = component(builtin_ref, "library", {
                    "name": "binary_digits", "version": version, "licenses": ["MIT"],
                    "purl": f"pkg:generic/binary_digits@{version}",
                    "description": "the bash loadable builtin, /usr/lib/bash/binary_digits"})
                part["hashes"] = hashes(builtin["path"])
                parts.append(part)
                depends = []
                for entry in builtin.get("contains", []):
                    parts.append(component(f"{builtin_ref}#{entry['name']}", "library", entry))
                    depends.append(parts[-1]["bom-ref"])
                depends += [required(externals, entry) for entry in builtin["requires"]]
                dependencies.append({"ref": builtin_ref, "dependsOn": sorted(depends)})
            download["components"] = parts
        downloads.append(download)

    components = downloads
    for ref, entry in sorted(externals.items()):
        external = component(ref, entry.get("type", "library"), entry)
        external["scope"] = "required"
        # The oldest version it works with: the one named, where the built-against
        # version is not the oldest (bash), else that version (glibc's symbols).
        minimum = entry.get("minimum", entry.get("version"))
        if minimum:
            external["properties"] = [{"name": "binary_digits:minimum-version", "value": minimum}]
        components.append(external)

    bom = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "version": 1,
        "metadata": {
            "timestamp": timestamp.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "tools": {"components": tools},
            "component": component("binary_digits", "application", {
                "name": "binary_digits", "version": version, "licenses": ["MIT"],
                "purl": f"pkg:generic/binary_digits@{version}",
                "description": "Writes the binary digits of a signed 64-bit integer"}),
            "supplier": {"name": "the binary_digits authors"},
        },
        "components": components,
        "dependencies": dependencies,
    }
    if musl_refs:
        bom["vulnerabilities"] = [{
            "id": "CVE-2025-26519",
            "source": {"name": "NVD", "url": "https://nvd.nist.gov/vuln/detail/CVE-2025-26519"},
            "description": "musl's iconv, converting EUC-KR text to UTF-8, can write out of bounds.",
            "analysis": {
                "state": "not_affected",
                "justification": "code_not_present",
                "detail": "The musl in these tools has not had the fix, but its iconv is not linked into "
                          "them: packaging/inventory.py checks each tool's symbols.",
            },
            "affects": [{"ref": ref} for ref in sorted(musl_refs)],
        }]
    text = json.dumps(bom, indent=2, sort_keys=True)
    serial = uuid.uuid5(uuid.NAMESPACE_URL, "sha256:" + hashlib.sha256(text.encode()).hexdigest())
    bom["serialNumber"] = f"urn:uuid:{serial}"
    with open(os.path.join(outdir, f"binary_digits-{version}.cdx.json"), "w", encoding="utf-8") as out:
        json.dump(bom, out, indent=2, sort_keys=True)
        out.write("\n")


if __name__ == "__main__":
    if len(sys.argv) < 6 or not all("=" in tool for tool in sys.argv[5:]):
        sys.exit(__doc__)
    main(*sys.argv[1:])
