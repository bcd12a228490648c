"""What the release's bill of materials says of its downloads, for the step
download_checks:

  downloads_sbom.py notices SBOM DOWNLOAD
      the notice files that the components the SBOM lists in DOWNLOAD call
      for, one a line (the names packaging/inventory.py gives them)
  downloads_sbom.py builtins SBOM PACKAGE FILE [PACKAGE FILE]...
      checks that the SBOM lists the bash builtin of each package by the
      hash of FILE, the builtin it holds, and says what that needs
  downloads_sbom.py contents SBOM SUFFIX
      prints what the SBOM says the download whose name ends in SUFFIX holds
"""
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging"))
from inventory import NOTICES  # noqa: E402


def download(bom, name):
    return next(c for c in bom["components"] if c["name"] == name)


def notices(bom, name):
    for part in download(bom, name).get("components", []):
        if part["name"] in NOTICES:
            print(NOTICES[part["name"]])


def builtins(bom, *pairs):
    for package, builtin in zip(pairs[0::2], pairs[1::2]):
        entry = download(bom, package)
        part = next((p for p in entry["components"] if p["bom-ref"].endswith("#bash-builtin")), None)
        if part is None:
            sys.exit(f"the SBOM does not list the bash builtin of {package}")
        with open(builtin, "rb") as file:
            digest = hashlib.sha256(file.read()).hexdigest()
        if {"alg": "SHA-256", "content": digest} not in part["hashes"]:
            sys.exit(f"the SBOM's bash builtin of {package} is not the one it holds")
        needs = [d["dependsOn"] for d in bom["dependencies"] if d["ref"] == part["bom-ref"]]
        print(f"{package}: the bash builtin, needing {', '.join(needs[0])}")


def contents(bom, suffix):
    for entry in bom["components"]:
        if entry["name"].endswith(suffix):
            print(entry["name"] + ":")
            for part in entry.get("components", []):
                licenses = ", ".join(lic.get("expression") or lic["license"].get("id") or lic["license"]["name"]
                                     for lic in part.get("licenses", []))
                print(f"  {part['name']} {part['version']} ({licenses}) {part.get('cpe') or part.get('purl')}")


if __name__ == "__main__":
    commands = {"notices": notices, "builtins": builtins, "contents": contents}
    if len(sys.argv) < 4 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    with open(sys.argv[2], encoding="utf-8") as sbom:
        commands[sys.argv[1]](json.load(sbom), *sys.argv[3:])
