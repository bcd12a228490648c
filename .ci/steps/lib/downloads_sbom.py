"""What the release's bill of materials says of its downloads, for the step
download_checks:

  downloads_sbom.py notices SBOM DOWNLOAD
      the notice files that the components the SBOM lists in DOWNLOAD call
      for, one a line (the names packaging/components.toml gives them)
  downloads_sbom.py builtins SBOM PACKAGE FILE [PACKAGE FILE]...
      checks that the SBOM lists the bash builtin of each package by the
      hash of FILE, the builtin it holds, under GPL-3.0-or-later as built
      (with bash's headers), and says what that needs
  downloads_sbom.py start_files SBOM PACKAGE...
      checks that glibc's start files in each package are under the LGPL
      with glibc's exception for linking, its text given, and carry glibc's
      CPE
  downloads_sbom.py metadata SBOM LOCK_FILE
      checks that the SBOM's tools name zig's npm package at the version and
      SHA-512 its package-lock.json pins, and the strip programs; and that
      macOS is an operating system
  downloads_sbom.py contents SBOM SUFFIX
      prints what the SBOM says the download whose name ends in SUFFIX holds
  downloads_sbom.py requires SBOM DOWNLOAD
      what the SBOM says the tool of DOWNLOAD needs of the system: NAME
      MINIMUM (its versionRange's, "-" where it gives none), one a line;
      fails where a need is not external or carries a version or a CPE
  downloads_sbom.py lacks SBOM DOWNLOAD COMPONENT
      what the SBOM says COMPONENT, linked into the tool of DOWNLOAD,
      cannot give it (its property binary_digits:lacks), one a line
  downloads_sbom.py license_texts SBOM DOWNLOAD FOLDER
      checks that each license the SBOM names for a component of DOWNLOAD
      has its text in that component's notice, in FOLDER (the download
      unpacked), or in the SBOM itself
"""
import base64
import hashlib
import json
import os
import sys
import tomllib

from license_expression import get_spdx_licensing

SPDX = get_spdx_licensing()
# The notice file each component calls for, as the release's table of
# components names it.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "packaging", "components.toml"),
          "rb") as table:
    NOTICES = {row["name"]: row["notice"] for row in tomllib.load(table)["component"] if "notice" in row}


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
        if part.get("licenses") != [{"expression": "GPL-3.0-or-later"}]:
            sys.exit(f"the SBOM's bash builtin of {package} is not under GPL-3.0-or-later, as built "
                     f"with bash's headers: {part.get('licenses')}")
        needs = [d["dependsOn"] for d in bom["dependencies"] if d["ref"] == part["bom-ref"]]
        print(f"{package}: the bash builtin, needing {', '.join(needs[0])}")


def start_files(bom, *packages):
    for package in packages:
        parts = [part for part in download(bom, package)["components"]
                 if part.get("purl", "").startswith("pkg:deb/debian/libc6-dev@")]
        texts = [lic["license"].get("text", {}).get("content", "") for part in parts
                 for lic in part.get("licenses", []) if "license" in lic]
        if len(parts) != 2 or not all(part.get("cpe", "").startswith("cpe:2.3:a:gnu:glibc:")
                                      for part in parts) or len(texts) != 2 or not all(
                "unlimited permission to link" in " ".join(text.split()) for text in texts):
            sys.exit(f"{package}: glibc's start files of its tool and builtin are not each under the "
                     f"LGPL with glibc's exception for linking, with glibc's CPE: {parts}")
        print(f"{package}: glibc's start files, under the LGPL with the exception for linking")


def metadata(bom, lock_file):
    with open(lock_file, encoding="utf-8") as file:
        name, pin = next((name.split("node_modules/")[-1], entry)
                         for name, entry in json.load(file)["packages"].items() if name)
    tools = {tool["name"]: tool for tool in bom["metadata"]["tools"]["components"]}
    digest = base64.b64decode(pin["integrity"].split("-", 1)[1]).hex()
    if tools.get(name, {}).get("version") != pin["version"] or tools[name].get("hashes") != [
            {"alg": "SHA-512", "content": digest}] or not {"strip", "strip-nondeterminism"} <= tools.keys():
        sys.exit(f"the SBOM's tools do not name {name} {pin['version']} as its lock file pins it, "
                 f"and the strip programs: {sorted(tools)}")
    systems = [c for c in bom["components"] if c["name"] == "macOS"]
    if not systems or any(c["type"] != "operating-system" for c in systems):
        sys.exit(f"the SBOM does not give macOS as an operating system: {systems}")
    print(f"the SBOM's tools: {', '.join(sorted(tools))}; macOS an operating system")


def contents(bom, suffix):
    for entry in bom["components"]:
        if entry["name"].endswith(suffix):
            print(entry["name"] + ":")
            for part in entry.get("components", []):
                licenses = ", ".join(lic.get("expression") or lic["license"].get("id") or lic["license"]["name"]
                                     for lic in part.get("licenses", []))
                print(f"  {part['name']} {part['version']} ({licenses}) {part.get('cpe') or part.get('purl')}")


def requires(bom, name):
    tool = f"download/{name}#binary_digits"
    needs = next((d["dependsOn"] for d in bom["dependencies"] if d["ref"] == tool), None)
    if needs is None:
        sys.exit(f"the SBOM lists no tool of {name}")
    for entry in bom["components"]:
        if entry["bom-ref"] in needs and entry["bom-ref"].startswith("external/"):
            # A need is the system's: external, with no version of its own.
            if not entry.get("isExternal") or "version" in entry or "cpe" in entry:
                sys.exit(f"{name}: the need {entry['name']} is not external, or carries a version")
            minimum = entry.get("versionRange", "vers:generic/>=-").removeprefix("vers:generic/>=")
            print(entry["name"], minimum)


# Words that each license's text holds.
LICENSE_WORDS = {
    "MIT": ["Permission is hereby granted, free of charge"],
    "Apache-2.0 WITH LLVM-exception": ["Apache License", "Version 2.0", "LLVM Exceptions to the Apache 2.0 License"],
    "ZPL-2.1": ["does not give you the right to use Servicemarks (sm) or Trademarks (tm) of the copyright holders"],
    "BSD-2-Clause": ["Redistribution and use in source and binary forms",
                     "Redistributions in binary form must reproduce the above copyright"],
    "BSD-3-Clause": ["Redistribution and use in source and binary forms",
                     "Redistributions in binary form must reproduce the above copyright", "endorse or promote"],
    "ISC": ["Permission to use, copy, modify, and distribute this software for any purpose"],
    # The GCC Runtime Library Exception lets code compiled with GCC's
    # run-time go under any terms, and asks for no notice.
    "GPL-3.0-or-later WITH GCC-exception-3.1": [],
}


def lacks(bom, name, component):
    for part in download(bom, name).get("components", []):
        if part["name"] == component:
            for prop in part.get("properties", []):
                if prop["name"] == "binary_digits:lacks":
                    print(prop["value"])


def license_texts(bom, name, folder):
    for part in download(bom, name).get("components", []):
        names = []
        for entry in part.get("licenses", []):
            if "expression" in entry:
                parsed = SPDX.parse(entry["expression"])
                names += [str(part) for part in (parsed.args if isinstance(parsed, SPDX.AND) else [parsed])]
            elif "text" not in entry["license"]:
                names.append(entry["license"]["id"])
        # Our own code's is the download's LICENSE.
        notice_name = "LICENSE" if part["name"] == "binary_digits" else NOTICES.get(part["name"])
        names = [n for n in names if LICENSE_WORDS.get(n) != []]
        if not names:
            continue
        if notice_name is None:
            sys.exit(f"{name}: {part['name']} is under {names}, but calls for no notice")
        with open(os.path.join(folder, notice_name), encoding="utf-8") as file:
            notice = " ".join(file.read().split())
        for license_name in names:
            missing = [w for w in LICENSE_WORDS.get(license_name, [license_name]) if w not in notice]
            if missing:
                sys.exit(f"{name}: {notice_name} lacks the text of {license_name}, "
                         f"which the SBOM names for {part['name']} ({missing})")
        print(f"{name}: {notice_name} holds the text of {', '.join(names)}")


if __name__ == "__main__":
    commands = {"notices": notices, "builtins": builtins, "contents": contents,
                "requires": requires, "license_texts": license_texts,
                "start_files": start_files, "metadata": metadata, "lacks": lacks}
    if len(sys.argv) < 4 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    with open(sys.argv[2], encoding="utf-8") as sbom:
        commands[sys.argv[1]](json.load(sbom), *sys.argv[3:])
