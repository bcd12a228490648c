"""Writes one download's entry for the bill of materials (packaging/sbom.py),
for packaging/release.sh:

  manifest.py OUT DOWNLOAD TOOL INVENTORY REQUIRES [BUILTIN BUILTIN_REQUIRES]

DOWNLOAD is its file name; TOOL the tool it holds, "" if none; INVENTORY the
folder where packaging/inventory.py wrote what that tool holds besides our
code, "" if it was not taken; REQUIRES a JSON list of what the tool needs
of the system besides what the inventory read from the tool, "" for none; BUILTIN the bash builtin the download holds and
BUILTIN_REQUIRES what that needs, as REQUIRES.
"""
import json
import os
import sys


def main(out, download, tool, inventory, requires, builtin="", builtin_requires=""):
    contains, needs = [], []
    if inventory:
        with open(os.path.join(inventory, "contains.json"), encoding="utf-8") as file:
            contains = json.load(file)
        with open(os.path.join(inventory, "requires.json"), encoding="utf-8") as file:
            needs = json.load(file)
    entry = {"download": download, "tool": tool, "contains": contains,
             "requires": needs + (json.loads(requires) if requires else [])}
    if builtin:
        entry["builtin"] = {"path": builtin, "requires": json.loads(builtin_requires)}
    with open(out, "w", encoding="utf-8") as file:
        json.dump(entry, file, indent=2, sort_keys=True)


if __name__ == "__main__":
    if len(sys.argv) not in (6, 8):
        sys.exit(__doc__)
    main(*sys.argv[1:])
