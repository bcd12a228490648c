"""What each download holds and needs, and the bill of materials, for
packaging/release.sh (docs/releasing.md says what each reads):

  sbom.py part FAMILY PROGRAM RECORD BUILD OUTDIR [bash=VERSION,MINIMUM]
      fails where PROGRAM's link (RECORD, link_record.sh's) took in what is
      neither ours (of BUILD) nor FAMILY's, or musl's iconv; writes what it
      took in and what PROGRAM needs (OUTDIR/part.json), their notices (OUTDIR/notices/)
      and README.txt's section on them (OUTDIR/inside.txt)
  sbom.py write OUTDIR VERSION SOURCE_DATE_EPOCH DOWNLOADS LOCK NAME=VERSION...
      writes OUTDIR/binary_digits-VERSION.cdx.json (CycloneDX 1.7) for the
      downloads DOWNLOADS lists (a line each: name, then each program's path
      and part folder), with the tools that made them and LOCK's zig
"""
import base64
import datetime
import fnmatch
import hashlib
import json
import os
import re
import subprocess
import sys
import textwrap
import tomllib
import uuid

import pefile
from elftools.elf.elffile import ELFFile
from license_expression import get_spdx_licensing
from macholib.mach_o import LC_BUILD_VERSION, LC_LOAD_DYLIB
from macholib.MachO import MachO
from macholib.SymbolTable import SymbolTable

SPDX = get_spdx_licensing()
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "components.toml"), "rb") as table:
    TABLE = tomllib.load(table)
# A row whose license names one of the shared licences takes its expression and texts.
COMPONENTS = [{**row, "license": TABLE["licenses"][row["license"]]["expression"],
               "license_texts": TABLE["licenses"][row["license"]]["texts"]}
              if row["license"] in TABLE["licenses"] else row for row in TABLE["component"]]
# Our own objects, which CMake builds in BUILD (MinGW links main's as objects.a).
OURS = re.compile(r"/(CMakeFiles/[^/]+\.dir/(.+\.(o|obj)|objects\.a)|libbinary_digits_[a-z_]+\.a)$")
# The linkers' command lines zig shows (-v): LLD's for ELF and COFF, its own for Mach-O.
LINKERS = ("ld.lld ", "lld-link ", "zig ld ")
# A row of LLD's map for an input section: its file, or ARCHIVE(MEMBER).
LLD_INPUT = re.compile(r"^ *[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ {9}(\S.*?):\(")
MEMBER = re.compile(r"^(\S+?\.(?:a|lib))\((.+)\)$")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout.strip()


def macho_unused(archive, program):
    """Whether PROGRAM is a Mach-O (whose symbol table zig keeps when it
    strips) that defines none of the symbols ARCHIVE's __.SYMDEF indexes."""
    with open(program, "rb") as file, open(archive, "rb") as index:
        if file.read(4) != b"\xcf\xfa\xed\xfe" or (data := index.read())[68:77] != b"__.SYMDEF":
            return False
    size = int.from_bytes(data[80:84], "little")
    strings = data[88 + size:]
    indexed = {strings[start:strings.index(b"\0", start)].decode()
               for start in (int.from_bytes(data[84 + i:88 + i], "little") for i in range(0, size, 8))}
    macho = MachO(program)
    return not indexed & {name.decode() for entry, name in SymbolTable(macho, macho.headers[0]).nlists
                          if entry.n_type & 0x0E == 0x0E}  # N_SECT: defined here


def read_record(path, program):
    """(inputs, taken, whether a map shows what was taken): the files the
    linker's command line names (zig's), and the objects and archive
    members (ARCHIVE, MEMBER) whose code the link took, from LLD's or GNU
    ld's map, or else each input but a Mach-O's unused archives."""
    with open(path, encoding="utf-8", errors="replace") as file:
        folder, *lines = file.read().splitlines()

    def resolve(name):
        return os.path.normpath(os.path.join(folder, name))

    commands = [line.split() for line in lines if line.startswith(LINKERS)] or [[]]
    if len(commands) > 1:
        sys.exit(f"sbom: {path} shows {len(commands)} links, not one")
    inputs = {resolve(word) for index, word in enumerate(commands[0]) if not word.startswith("-")
              and commands[0][index - 1] != "-o" and os.path.isfile(resolve(word))}
    named = [found.group(1) for found in map(LLD_INPUT.match, lines) if found and found.group(1)[0] != "<"]
    if "Linker script and memory map" in lines:
        # GNU ld lists the members it took first, and LOAD names each input.
        named += [line for line in lines[:lines.index("Linker script and memory map")] if MEMBER.match(line)]
        named += [line[5:] for line in lines if line.startswith("LOAD ") and line.endswith((".o", ".obj"))]
    taken = {(resolve(found.group(1)), os.path.basename(found.group(2))) if (found := MEMBER.match(name))
             else (resolve(name), None) for name in named}
    if not taken:
        taken = {(name, None) for name in inputs if not macho_unused(name, program)}
    if not taken:
        sys.exit(f"sbom: {path} shows no link, and no map")
    return inputs, taken, bool(named)


def origins(family, files, build):
    """{file: "ours", its row of the table, or None}, and {file: the
    Debian package that holds it}."""
    rows = [row for row in COMPONENTS if family in row["families"]]
    cache = os.path.realpath(os.environ.get("ZIG_GLOBAL_CACHE_DIR", "/nonexistent")) + os.sep
    ours = os.path.realpath(build) + os.sep
    real = {name: os.path.realpath(name) for name in files}
    packages = {}
    if any("packages" in row for row in rows):
        found = subprocess.run(["dpkg", "-S", *sorted(set(real.values()))], capture_output=True, text=True,
                               env=dict(os.environ, LC_ALL="C"))
        for line in found.stdout.splitlines():
            package, _, path = line.partition(": ")
            if path in real.values():
                packages[path] = package.split(":")[0]

    def bundled(row, path):
        """Whether PATH is one of ROW's files in zig's cache."""
        return "files" in row and path.startswith(cache) and any(
            fnmatch.fnmatch(os.path.basename(path), glob) for glob in row["files"])

    def packaged(row, path):
        """Whether PATH is in one of ROW's Debian packages."""
        return re.fullmatch(row.get("packages", "^$"), packages.get(path, "-")) is not None

    def origin(path):
        if path.startswith(ours) and OURS.search(path):
            return "ours"
        return next((row for row in rows if bundled(row, path) or packaged(row, path)), None)

    return {name: origin(path) for name, path in real.items()}, packages


def licenses(row):
    """CycloneDX licences: one id, or LicenseRefs with their texts and the
    ids beside them; else the expression."""
    texts, names = row.get("license_texts", {}), row["license"].split(" AND ")
    if len(names) == 1 and not texts and " " not in names[0] and not SPDX.validate(names[0]).errors:
        return [{"license": {"id": names[0]}}]
    if texts and all(name in texts or (" " not in name and not SPDX.validate(name).errors) for name in names):
        return [{"license": {"name": name, "text": {"contentType": "text/plain", "content": texts[name]}}}
                if name in texts else {"license": {"id": name}} for name in names]
    if SPDX.validate(row["license"]).errors:
        sys.exit(f"sbom: {row['name']}: {SPDX.validate(row['license']).errors}")
    return [{"expression": row["license"]}]


def licence_parts(row, members, machine):
    """The parts of ROW (its table's "parts") whose code the link took in:
    their members, of a program for one of their machines."""
    return [part for part in row.get("parts", [])
            if machine in part["machines"] and members & set(part["members"])]


def source_header(path):
    """The first comment of the source PATH, where its copyright and its
    licence stand, without its comment marks."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    comment = text[text.index("/*") + 2:text.index("*/")]
    lines = (re.sub(r"^ ?\* ?", "", line).rstrip() for line in comment.splitlines())
    return "\n".join(lines).strip("\n") + "\n"


def component(row, inputs, packages, zig, zig_version, parts):
    facts = {"zig": zig_version, "package": "", "deb_version": "", "arch": ""}
    if "packages" in row:
        facts["package"] = min(packages[os.path.realpath(name)] for name in inputs)
        facts["deb_version"], facts["arch"] = (run("dpkg-query", "-W", f"-f=${{{field}}}", facts["package"])
                                               for field in ("Version", "Architecture"))
    facts["version"] = {"zig": zig_version, "deb": re.sub(r"^\d+:|-[^-]*$", "", facts["deb_version"])}.get(
        row["version"])
    if facts["version"] is None:
        with open(os.path.join(os.path.dirname(zig), row["version"]), encoding="utf-8") as file:
            text = file.read()
        facts["version"] = ".".join(re.search(pattern, text).group(1) for pattern in row["version_patterns"])
    # The licence of what the link took: the row's, and its parts' taken in.
    row = {**row, "license": " AND ".join([row["license"]] + [part["license"] for part in parts])}
    facts["parts"] = "".join(f", and {part['summary']}" for part in parts)
    # What the component cannot give the tool, said where it is linked in.
    lacks = {"properties": [{"name": "binary_digits:lacks", "value": row["lacks"]}]} if "lacks" in row else {}
    return {"name": row["name"], "version": facts["version"], "licenses": licenses(row), **lacks,
            **{key: row[key].format(**facts) for key in ("description", "purl", "cpe", "notice", "summary")
               if key in row}}


def requires(program, bash):
    """What PROGRAM needs of the system, as it says: glibc's newest symbol
    version, the DLLs it imports, or macOS's version and its libraries;
    and bash, where given as VERSION,MINIMUM. Each gives the oldest version
    it takes ("minimum"), none the version of anything shipped."""
    with open(program, "rb") as file:
        magic = file.read(4)
    needs = []
    if magic == b"\x7fELF":
        with open(program, "rb") as file:
            section = ELFFile(file).get_section_by_name(".gnu.version_r")
            glibc = sorted((aux.name[6:] for _, auxes in (section.iter_versions() if section else [])
                            for aux in auxes if aux.name.startswith("GLIBC_2")),
                           key=lambda version: [int(number) for number in version.split(".")])
        needs += [{"name": "glibc", "minimum": glibc[-1], "licenses": [{"expression": "LGPL-2.1-or-later"}],
                   "description": f"the C library it loads, {glibc[-1]} or later; the system provides it"}
                  ] if glibc else []
    elif magic[:2] == b"MZ":
        image = pefile.PE(program, fast_load=True)
        image.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
        needs += [{"name": dll, "description": f"{dll}, which the tool imports; " + (
            "an API set of the Universal C Runtime, part of Windows 10 and later"
            if dll.lower().startswith("api-ms-win-crt-") else "part of Windows")}
            for dll in sorted({entry.dll.decode() for entry in getattr(image, "DIRECTORY_ENTRY_IMPORT", [])})]
    else:
        for command, data, path in MachO(program).headers[0].commands:
            if command.cmd == LC_BUILD_VERSION:
                # minos is X.Y.Z, one number in each of its 16, 8 and 8 bits.
                version = ".".join(map(str, [data.minos >> 16, data.minos >> 8 & 0xFF]
                                       + ([data.minos & 0xFF] if data.minos & 0xFF else [])))
                needs.append({"name": "macOS", "minimum": version, "type": "operating-system",
                              "description": f"the system the tool runs on, macOS {version} or later "
                                             "(the tool's minimum, LC_BUILD_VERSION)"})
            elif command.cmd == LC_LOAD_DYLIB:
                if not (library := path.rstrip(b"\0").decode()).startswith("/usr/lib/"):
                    sys.exit(f"sbom: {program} loads {library}, which is not macOS's own")
                needs.append({"name": os.path.basename(library),
                              "description": f"{library}, which the tool loads; macOS provides it"})
    if bash:
        version, minimum = bash.split(",")
        needs.append({"name": "bash", "minimum": minimum,
                      "licenses": [{"expression": "GPL-3.0-or-later"}],
                      "description": f"the shell that loads the builtin (enable -f); it was built with "
                                     f"the headers of bash {version}, and its tests pass in bash {minimum} "
                                     "and later; the system provides it"})
    if not needs and magic != b"\x7fELF":
        sys.exit(f"sbom: {program} says it needs nothing of the system")
    return needs


def inside(program, contains, needs):
    """README.txt's section on what the download holds and imports."""
    tool = os.path.basename(program)
    paragraphs = [f"{tool} is this project's code, under the MIT License (LICENSE), linked statically with:"
                  if contains else f"{tool} holds this project's code alone, under the MIT License (LICENSE); "
                  "it uses the system's own C library, which is not in this download."]
    paragraphs = [textwrap.fill(paragraphs[0], 76)] + [
        textwrap.fill(entry.get("summary", entry["description"])
                      + (f" ({entry['notice']})" if "notice" in entry else ""),
                      76, initial_indent="  - ", subsequent_indent="    ", break_on_hyphens=False)
        for entry in contains]
    paragraphs += [textwrap.fill(f"What {entry['name']} cannot give {tool}: {lack['value']}.", 76,
                                 break_on_hyphens=False)
                   for entry in contains for lack in entry.get("properties", [])
                   if lack["name"] == "binary_digits:lacks"]
    if dlls := [need["name"] for need in needs if need["name"].lower().endswith(".dll")]:
        crt = any(dll.lower().startswith("api-ms-win-crt-") for dll in dlls)
        paragraphs.append(textwrap.fill(f"{tool} imports these DLLs, which ship with Windows" + (
            " (the api-ms-win-crt ones, the Universal C Runtime, with Windows 10 and later)" if crt else "")
            + ":", 76, break_on_hyphens=False) + "\n" + "\n".join("  " + dll for dll in dlls))
    paragraphs.append(textwrap.fill("The release's SBOM (its .cdx.json file, CycloneDX) lists the same, "
                                    "with their versions and licences, and each download's checksums.", 76))
    return "What is inside\n--------------\n\n" + "\n\n".join(paragraphs) + "\n"


def part(family, program, record, build, outdir, bash=""):
    zig = os.environ.get("BINARY_DIGITS_ZIG", "")
    inputs, taken, has_map = read_record(record, program)
    found, packages = origins(family, inputs | {name for name, _ in taken}, build)
    # Checked: what the link took, and zig's whole command line (GNU ld's
    # holds the compiler's default libraries, taken or not).
    if unknown := sorted(name for name in inputs | {name for name, _ in taken} if found[name] is None):
        sys.exit(f"sbom: the link of {program} took in what is neither ours nor a component of "
                 f"packaging/components.toml's family {family}: {', '.join(unknown)}")
    if iconv := sorted(f"{os.path.basename(name)}({member})" for name, member in taken if member
                       and member.startswith("iconv") and found[name] != "ours" and found[name]["name"] == "musl"):
        sys.exit(f"sbom: musl's iconv ({', '.join(iconv)}) is linked into {program}: the SBOM's "
                 "statement that CVE-2025-26519 does not apply would be untrue")
    linked = [row for row in COMPONENTS if any(found[name] is row for name, _ in taken)]
    if not has_map and not linked and family != "macos":
        sys.exit(f"sbom: {record} shows no component linked into {program}: is it the tool's link?")
    zig_version = run(zig, "version") if zig and any("files" in row for row in linked) else ""
    with open(program, "rb") as file:
        machine = ELFFile(file)["e_machine"] if file.read(4) == b"\x7fELF" else None
    parts = [licence_parts(row, {member for name, member in taken if found[name] is row}, machine)
             for row in linked]
    contains = [component(row, sorted(name for name, _ in taken if found[name] is row), packages, zig, zig_version,
                          row_parts) for row, row_parts in zip(linked, parts)]
    os.makedirs(os.path.join(outdir, "notices"), exist_ok=True)
    for row, entry, row_parts in zip(linked, contains, parts):
        texts = []
        for name in row.get("notice_files", []):
            with open(os.path.join(os.path.dirname(zig), name), encoding="utf-8") as file:
                text = file.read()
            # A file's part: what comes before the line notice_ends names,
            # and the rule of "=" above it.
            if end := row.get("notice_ends", {}).get(name):
                text = re.sub(r"\n=+\s*$", "", text[:text.index("\n" + end + "\n")].rstrip())
            texts.append((name, text.rstrip("\n") + "\n"))
        # Each part under other terms, by its source's own header.
        texts += [(part["source"], source_header(os.path.join(os.path.dirname(zig), part["source"])))
                  for part in row_parts]
        if texts:
            # The lead, where the row has one, says what the notice holds.
            lead = ""
            if "notice_lead" in row:
                lead = textwrap.fill(row["notice_lead"].format(zig=zig_version), 76) + "\n\n"
            with open(os.path.join(outdir, "notices", row["notice"]), "w", encoding="utf-8") as out:
                out.write(lead + (texts[0][1] if len(texts) == 1 else "\n".join(
                    f"{'=' * 76}\n{name}, of zig {zig_version}:\n{'=' * 76}\n\n{text}" for name, text in texts)))
    needs = requires(program, bash)
    with open(os.path.join(outdir, "part.json"), "w", encoding="utf-8") as out:
        json.dump({"contains": contains, "requires": needs}, out, indent=2, sort_keys=True)
    with open(os.path.join(outdir, "inside.txt"), "w", encoding="utf-8") as out:
        out.write(inside(program, contains, needs))


def hashes(path):
    with open(path, "rb") as file:
        data = file.read()
    return [{"alg": f"SHA-{bits}", "content": hashlib.new(f"sha{bits}", data).hexdigest()} for bits in (256, 512)]


def entry(ref, kind, facts, **more):
    return {"type": kind, "bom-ref": ref, **more, **{key: facts[key] for key in
            ("name", "version", "description", "cpe", "purl", "licenses", "properties") if facts.get(key)}}


def write(outdir, version, epoch, downloads, lock, *tool_versions):
    tools = [{"type": "application", "name": tool.split("=", 1)[0], "version": tool.split("=", 1)[1]}
             for tool in tool_versions]
    with open(lock, encoding="utf-8") as file:
        name, pin = next((name.split("node_modules/")[-1], pin)
                         for name, pin in json.load(file)["packages"].items() if name)
    tools.append({"type": "application", "name": name, "version": pin["version"],
                  "purl": f"pkg:npm/{name.replace('@', '%40')}@{pin['version']}", "hashes": [
                      {"alg": "SHA-512", "content": base64.b64decode(pin["integrity"].split("-", 1)[1]).hex()}]})
    ours = {"name": "binary_digits", "version": version, "licenses": [{"license": {"id": "MIT"}}],
            "purl": f"pkg:generic/binary_digits@{version}"}
    components, dependencies, musl_refs, externals = [], [], [], {}
    with open(downloads, encoding="utf-8") as file:
        listed = sorted(line.rstrip("\n").split("\t") for line in file if line.strip())
    for name, *programs in listed:
        ref = f"download/{name}"
        components.append(entry(ref, "file", {"name": name}, hashes=hashes(os.path.join(outdir, name))))
        parts = []
        for program, folder, what, suffix in zip(
                programs[0::2], programs[1::2], ("the tool", "the bash loadable builtin, /usr/lib/bash/binary_digits"),
                ("binary_digits", "bash-builtin")):
            with open(os.path.join(folder, "part.json"), encoding="utf-8") as file:
                facts = json.load(file)
            program_ref = f"{ref}#{suffix}"
            # The builtin is compiled with bash's headers and runs in bash:
            # as built, it is under bash's licence; its sources are MIT.
            built = {} if suffix == "binary_digits" else {
                "licenses": [{"expression": "GPL-3.0-or-later"}],
                "description": f"{what}: this project's code, whose sources are under the MIT License, "
                               "compiled with bash's headers for loadable builtins and run in bash, so "
                               "under GPL-3.0-or-later as built"}
            parts.append(entry(program_ref, "application" if suffix == "binary_digits" else "library",
                               {**ours, "description": what, **built}, hashes=hashes(program)))
            parts += [entry(f"{program_ref}#{linked['name']}", "library", linked) for linked in facts["contains"]]
            musl_refs += [f"{program_ref}#musl" for linked in facts["contains"] if linked["name"] == "musl"]
            needs = {f"external/{need['name']}" + (f"@{need['minimum']}" if need.get("minimum") else ""): need
                     for need in facts["requires"]}
            externals.update(needs)
            dependencies.append({"ref": program_ref, "dependsOn": sorted(
                [f"{program_ref}#{linked['name']}" for linked in facts["contains"]] + list(needs))})
        if parts:
            components[-1]["components"] = parts
    for ref, need in sorted(externals.items()):
        # What the system provides: outside the download, with the oldest
        # version it takes as a range and no version, so that no scanner
        # reads it as shipped (CycloneDX 1.7's versionRange).
        components.append(entry(ref, need.get("type", "library"), need, scope="required", isExternal=True, **(
            {"versionRange": f"vers:generic/>={need['minimum']}"} if need.get("minimum") else {})))
    bom = {
        "bomFormat": "CycloneDX", "specVersion": "1.7", "version": 1,
        "metadata": {
            "timestamp": datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).strftime(
                "%Y-%m-%dT%H:%M:%SZ"),
            "tools": {"components": tools},
            "component": entry("binary_digits", "application", {
                **ours, "description": "Writes the binary digits of a signed 64-bit integer"}),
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
            "analysis": {"state": "not_affected", "justification": "code_not_present",
                         "detail": "The musl in these tools has not had the fix, but its iconv is not linked "
                                   "into them: the release fails where a link's map shows it taken in."},
            "affects": [{"ref": ref} for ref in sorted(musl_refs)],
        }]
    text = json.dumps(bom, indent=2, sort_keys=True)
    bom["serialNumber"] = "urn:uuid:" + str(uuid.uuid5(uuid.NAMESPACE_URL,
                                                     "sha256:" + hashlib.sha256(text.encode()).hexdigest()))
    with open(os.path.join(outdir, f"binary_digits-{version}.cdx.json"), "w", encoding="utf-8") as out:
        json.dump(bom, out, indent=2, sort_keys=True)
        out.write("\n")


if __name__ == "__main__":
    if len(sys.argv) in (7, 8) and sys.argv[1] == "part":
        part(*sys.argv[2:7], *(argument.partition("=")[2] for argument in sys.argv[7:]))
    elif len(sys.argv) >= 7 and sys.argv[1] == "write" and all("=" in tool for tool in sys.argv[7:]):
        write(*sys.argv[2:])
    else:
        sys.exit(__doc__)
