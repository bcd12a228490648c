"""Writes one download's entry for the bill of materials (packaging/sbom.py),
for packaging/release.sh:

  manifest.py OUT DOWNLOAD TOOL INVENTORY REQUIRES [BUILTIN BUILTIN_INVENTORY BUILTIN_REQUIRES]

DOWNLOAD is its file name; TOOL the tool it holds, "" if none; INVENTORY the
folder where packaging/inventory.py wrote what that tool holds besides our
code, "" if it was not taken; REQUIRES a JSON list of what the tool needs
of the system besides what the inventory read from the tool, "" for none;
BUILTIN the bash builtin the download holds, BUILTIN_INVENTORY and
BUILTIN_REQUIRES what it holds and needs, as INVENTORY and REQUIRES.
"""
import json
import os
import sys


def read(inventory, requires):
    """What an inventory says a program contains and needs, and what
    REQUIRES adds to the latter."""
    contains, needs = [], []
    if inventory:
        with open(os.path.join(inventory, "contains.json"), encoding="utf-8") as file:
            contains = json.load(file)
        with open(os.path.join(inventory, "requires.json"), encoding="utf-8") as file:
            needs = json.load(file)
    return contains, needs + (json.loads(requires) if requires else [])


def main(out, download, tool, inventory, requires, builtin="", builtin_inventory="", builtin_requires=""):
    contains, needs = read(inventory, requires)
    entry = {"download": download, "tool": tool, "contains": contains, "requires": needs}
    if builtin:
        contains, needs = read(builtin_inventory, builtin_requires)
        entry["builtin"] = {"path": builtin, "contains": contains, "requires": needs}
    with open(out, "w", encoding="utf-8") as file:
        json.dump(entry, file, indent=2, sort_keys=True)


if __name__ == "__main__":
    if len(sys.argv) not in (6, 9):
        sys.exit(__doc__)
    main(*sys.argv[1:])
