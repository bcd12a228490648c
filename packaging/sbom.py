"""What each download holds and needs, and the release's bill of
materials, for packaging/release.sh:

  sbom.py part FAMILY PROGRAM RECORD BUILD OUTDIR [bash=VERSION,MINIMUM]
      What the one link of PROGRAM took in, from its RECORD (what
      link_record.sh kept of it): each input is ours (an object of the
      build folder BUILD) or a component of FAMILY's rows in
      components.toml, else this fails naming it; musl's iconv fails too.
      What PROGRAM needs of the system is read from it (glibc's version,
      DLLs, macOS and its libraries), and bash is added where given.
      Writes OUTDIR/part.json, OUTDIR/notices/ (each component's notice)
      and OUTDIR/inside.txt (README.txt's section on what is inside).
      zig's families read BINARY_DIGITS_ZIG and ZIG_GLOBAL_CACHE_DIR.
  sbom.py write OUTDIR VERSION SOURCE_DATE_EPOCH DOWNLOADS NAME=VERSION...
      Writes OUTDIR/binary_digits-VERSION.cdx.json, CycloneDX 1.6: each
      download with its hashes, and for each line of DOWNLOADS (its file
      name, then the tool it holds and the tool's part folder, then the
      bash builtin's, tab-separated) what those contain and need; each
      NAME=VERSION is a tool that made the downloads, NAME=VERSION PURL
      SHA-512 one from a registry. The time stamp is SOURCE_DATE_EPOCH
      and the serial number comes from the content, so that the same
      downloads give the same bytes.
"""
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
from debian.copyright import Copyright
from elftools.elf.elffile import ELFFile
from license_expression import get_spdx_licensing
from macholib.mach_o import LC_BUILD_VERSION, LC_LOAD_DYLIB
from macholib.MachO import MachO
from macholib.SymbolTable import SymbolTable

SPDX = get_spdx_licensing()
# Our own objects: main's and our libraries', which CMake builds in BUILD
# (MinGW's links take main's as CMake's objects.a).
OURS = re.compile(r"/(CMakeFiles/[^/]+\.dir/(.+\.(o|obj)|objects\.a)|libbinary_digits_[a-z_]+\.a)$")
# The command lines zig shows of its linkers (-v): LLD's for ELF and COFF,
# its own for Mach-O.
LINKERS = ("ld.lld ", "lld-link ", "zig ld ")
# An input section of LLD's map: its file, or ARCHIVE(MEMBER).
LLD_INPUT = re.compile(r"^ *[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ {9}(\S.*?):\(")
MEMBER = re.compile(r"^(\S+?\.(?:a|lib))\((.+)\)$")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "components.toml"), "rb") as table:
    COMPONENTS = tomllib.load(table)["component"]


def rows(family):
    return [row for row in COMPONENTS if family in row["families"]]


def macho_unused(archive, program):
    """Whether PROGRAM is a Mach-O that defines none of the symbols that
    ARCHIVE, a BSD archive, indexes (__.SYMDEF): zig's Mach-O linker writes
    no map, and keeps the symbol table of a stripped program."""
    with open(program, "rb") as file:
        if file.read(4) not in (b"\xcf\xfa\xed\xfe", b"\xce\xfa\xed\xfe"):
            return False
    with open(archive, "rb") as file:
        data = file.read()
    if not data.startswith(b"!<arch>\n#1/12") or data[68:77] != b"__.SYMDEF":
        return False
    count = int.from_bytes(data[80:84], "little")
    strings = data[88 + count:88 + count + int.from_bytes(data[84 + count:88 + count], "little")]
    indexed = {strings[start:strings.index(b"\0", start)].decode()
               for start in (int.from_bytes(data[84 + i:88 + i], "little") for i in range(0, count, 8))}
    macho = MachO(program)
    defined = {name.decode() for entry, name in SymbolTable(macho, macho.headers[0]).nlists
               if entry.n_type & 0x0E == 0x0E}  # N_SECT: defined in a section of the program
    return not indexed & defined


def read_record(path, program):
    """The link as link_record.sh kept it: the files its linker's command
    line names (zig's links), and the objects and archive members (ARCHIVE,
    MEMBER) it took, from its map (LLD's or GNU ld's); without a map, every
    input counts as taken. Returns (inputs, taken, whether there was a map)."""
    with open(path, encoding="utf-8", errors="replace") as file:
        folder, *lines = file.read().splitlines()

    def resolve(name):
        return os.path.normpath(os.path.join(folder, name))

    commands = [line.split() for line in lines if line.startswith(LINKERS)]
    if len(commands) > 1:
        sys.exit(f"sbom: {path} shows {len(commands)} links, not one")
    inputs = set()
    for index, word in enumerate(commands[0] if commands else []):
        if not word.startswith("-") and commands[0][index - 1] != "-o" and os.path.isfile(resolve(word)):
            inputs.add(resolve(word))
    taken = set()
    for line in lines:
        found = LLD_INPUT.match(line)
        if found and not found.group(1).startswith("<"):
            member = MEMBER.match(found.group(1))
            taken.add((resolve(member.group(1)), os.path.basename(member.group(2))) if member
                      else (resolve(found.group(1)), None))
    if "Linker script and memory map" in lines:
        # GNU ld: the archive members it took come first; LOAD names each input.
        for line in lines[:lines.index("Linker script and memory map")]:
            member = MEMBER.match(line)
            if member:
                taken.add((resolve(member.group(1)), os.path.basename(member.group(2))))
        loaded = [resolve(line[5:]) for line in lines if line.startswith("LOAD ")]
        taken |= {(name, None) for name in loaded if name.endswith((".o", ".obj"))}
    has_map = bool(taken)
    if not has_map:
        taken = {(name, None) for name in inputs if not macho_unused(name, program)}
    if not taken:
        sys.exit(f"sbom: {path} shows no link, and no map")
    return inputs, taken, has_map


def owners(paths):
    """{path: the Debian package that holds it} (dpkg -S)."""
    found = subprocess.run(["dpkg", "-S", *sorted(paths)], capture_output=True, text=True).stdout
    return {path: package.split(":")[0] for package, _, path in
            (line.partition(": ") for line in found.splitlines()) if path in paths}


def origins(family, files, build):
    """{file: "ours", its row of the table, or None}."""
    cache = os.path.realpath(os.environ.get("ZIG_GLOBAL_CACHE_DIR", "/nonexistent")) + os.sep
    build = os.path.realpath(build) + os.sep
    real = {name: os.path.realpath(name) for name in files}
    packages = owners(set(real.values())) if any("packages" in row for row in rows(family)) else {}
    result = {}
    for name, path in real.items():
        result[name] = "ours" if path.startswith(build) and OURS.search(path) else next(
            (row for row in rows(family)
             if ("files" in row and path.startswith(cache)
                 and any(fnmatch.fnmatch(os.path.basename(path), glob) for glob in row["files"]))
             or ("packages" in row and re.fullmatch(row["packages"], packages.get(path, "")))), None)
    return result, packages


def licenses(row):
    """CycloneDX licences: a list of SPDX ids, and names with texts for
    LicenseRefs, where the licence is such a conjunction; else one SPDX
    expression, checked against SPDX's lists."""
    texts = dict(row.get("license_texts", {}))
    if "licenses_from" in row:
        with open(row["licenses_from"], encoding="utf-8") as file:
            record = Copyright(file, strict=False)
        standalone = {paragraph.license.synopsis: paragraph.license.text
                      for paragraph in record.all_license_paragraphs()}
        names = set()
        for paragraph in record.all_files_paragraphs():
            if any(pattern == "*" or pattern.startswith(row["licensed_files"]) for pattern in paragraph.files):
                for name in re.split(r"\s+and\s+", paragraph.license.synopsis):
                    checked = SPDX.validate(name)
                    if not checked.errors:
                        names.add(checked.normalized_expression)
                        continue
                    names.add(f"LicenseRef-{row['name']}-{name}")
                    texts[f"LicenseRef-{row['name']}-{name}"] = (
                        paragraph.license.text or standalone.get(paragraph.license.synopsis)
                        or standalone.get(name, ""))
        names = sorted(names)
    else:
        names = row["license"].split(" AND ")
    if all(name in texts or (" " not in name and not SPDX.validate(name).errors) for name in names):
        return [{"license": {"name": name, "text": {"contentType": "text/plain", "content": texts[name]}}}
                if name in texts else {"license": {"id": name}} for name in names]
    if SPDX.validate(row["license"]).errors:
        sys.exit(f"sbom: {row['name']}: {SPDX.validate(row['license']).errors}")
    return [{"expression": row["license"]}]


def component(row, inputs, packages, zig):
    """The SBOM's entry for a row of the table, from the inputs it gave."""
    facts = {"zig": run(zig, "version").strip() if zig else "", "package": "", "deb_version": "", "arch": ""}
    if "packages" in row:
        facts["package"] = sorted(packages[os.path.realpath(name)] for name in inputs)[0]
        facts["deb_version"] = run("dpkg-query", "-W", "-f=${Version}", facts["package"])
        facts["arch"] = run("dpkg-query", "-W", "-f=${Architecture}", facts["package"])
    if row["version"] == "zig":
        facts["version"] = facts["zig"]
    elif row["version"] == "deb":
        facts["version"] = re.sub(r"^\d+:|-[^-]*$", "", facts["deb_version"])
    else:
        with open(os.path.join(os.path.dirname(zig), row["version"]), encoding="utf-8") as file:
            text = file.read()
        facts["version"] = ".".join(re.search(pattern, text).group(1) for pattern in row["version_patterns"])
    entry = {"name": row["name"], "version": facts["version"], "licenses": licenses(row),
             "description": row["description"].format(**facts)}
    for key in ("purl", "cpe", "notice", "summary"):
        if key in row:
            entry[key] = row[key].format(**facts)
    return entry


def requires(program, bash):
    """What PROGRAM needs of the system, as it says: glibc's newest symbol
    version, the DLLs it imports, or macOS's version and its libraries;
    and bash, where given as VERSION,MINIMUM."""
    with open(program, "rb") as file:
        magic = file.read(4)
    needs = []
    if magic == b"\x7fELF":
        with open(program, "rb") as file:
            section = ELFFile(file).get_section_by_name(".gnu.version_r")
            versions = [aux.name for _, auxes in section.iter_versions() for aux in auxes] if section else []
        glibc = sorted((v[6:] for v in versions if v.startswith("GLIBC_2")),
                       key=lambda v: [int(n) for n in v.split(".")])
        if glibc:
            needs.append({"name": "glibc", "version": glibc[-1], "licenses": [{"expression": "LGPL-2.1-or-later"}],
                          "cpe": f"cpe:2.3:a:gnu:glibc:{glibc[-1]}:*:*:*:*:*:*:*",
                          "description": f"the C library it loads, {glibc[-1]} or later; the system provides it"})
    elif magic[:2] == b"MZ":
        image = pefile.PE(program, fast_load=True)
        image.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
        for dll in sorted({entry.dll.decode() for entry in getattr(image, "DIRECTORY_ENTRY_IMPORT", [])}):
            needs.append({"name": dll, "description": f"{dll}, which the tool imports; " + (
                "an API set of the Universal C Runtime, part of Windows 10 and later"
                if dll.lower().startswith("api-ms-win-crt-") else "part of Windows")})
    else:
        commands = MachO(program).headers[0].commands
        for command, data, path in commands:
            if command.cmd == LC_BUILD_VERSION:
                # minos is X.Y.Z, one number in each of its 16, 8 and 8 bits.
                numbers = [data.minos >> 16, data.minos >> 8 & 0xFF] + ([data.minos & 0xFF] if data.minos & 0xFF else [])
                version = ".".join(map(str, numbers))
                needs.append({"name": "macOS", "version": version, "type": "operating-system",
                              "cpe": f"cpe:2.3:o:apple:macos:{version}:*:*:*:*:*:*:*",
                              "description": f"the system the tool runs on, macOS {version} or later "
                                             "(the tool's minimum, LC_BUILD_VERSION)"})
            elif command.cmd == LC_LOAD_DYLIB:
                library = path.rstrip(b"\0").decode()
                if not library.startswith("/usr/lib/"):
                    sys.exit(f"sbom: {program} loads {library}, which is not macOS's own")
                needs.append({"name": os.path.basename(library),
                              "description": f"{library}, which the tool loads; macOS provides it"})
    if bash:
        version, minimum = bash.split(",")
        needs.append({"name": "bash", "version": version, "minimum": minimum,
                      "licenses": [{"expression": "GPL-3.0-or-later"}],
                      "cpe": f"cpe:2.3:a:gnu:bash:{version}:*:*:*:*:*:*:*",
                      "description": f"the shell that loads the builtin (enable -f); it was built with "
                                     f"the headers of bash {version}, and its tests pass in bash {minimum} "
                                     "and later; the system provides it"})
    if not needs and magic != b"\x7fELF":
        sys.exit(f"sbom: {program} says it needs nothing of the system")
    return needs


def inside(program, contains, needs):
    """The README.txt section on what the download holds, and on Windows
    the DLLs the tool imports."""
    tool = os.path.basename(program)
    if contains:
        paragraphs = [textwrap.fill(f"{tool} is this project's code, under the MIT License (LICENSE), "
                                    "linked statically with:", 76)]
        paragraphs += [textwrap.fill(entry.get("summary", entry["description"]) + (f" ({entry['notice']})" if "notice" in entry else ""),
                                     76, initial_indent="  - ", subsequent_indent="    ",
                                     break_on_hyphens=False) for entry in contains]
    else:
        paragraphs = [textwrap.fill(f"{tool} holds this project's code alone, under the MIT License "
                                    "(LICENSE); it uses the system's own C library, which is not in "
                                    "this download.", 76)]
    dlls = [need["name"] for need in needs if need["name"].lower().endswith(".dll")]
    if dlls:
        crt = any(dll.lower().startswith("api-ms-win-crt-") for dll in dlls)
        paragraphs.append(textwrap.fill(f"{tool} imports these DLLs, which ship with Windows" + (
            " (the api-ms-win-crt ones, the Universal C Runtime, with Windows 10 and later)" if crt else "")
            + ":", 76, break_on_hyphens=False) + "\n" + "\n".join("  " + dll for dll in dlls))
    paragraphs.append(textwrap.fill("The release's SBOM (binary_digits-VERSION.cdx.json, CycloneDX) lists "
                                    "the same, with versions and checksums.", 76))
    return "What is inside\n--------------\n\n" + "\n\n".join(paragraphs) + "\n"


def part(family, program, record, build, outdir, bash=""):
    zig = os.environ.get("BINARY_DIGITS_ZIG", "") if any("files" in row for row in rows(family)) else ""
    inputs, taken, has_map = read_record(record, program)
    files = inputs | {name for name, _ in taken}
    found, packages = origins(family, files, build)
    # A link with a map is checked on what it took (GNU ld's command line
    # holds the compiler's default libraries, taken or not); zig's on its
    # whole command line too.
    checked = {name for name, _ in taken} | (inputs if inputs else set())
    unknown = sorted(name for name in checked if found[name] is None)
    if unknown:
        sys.exit(f"sbom: the link of {program} took in what is neither ours nor a component of "
                 f"packaging/components.toml's family {family}: {', '.join(unknown)}")
    iconv = sorted(f"{os.path.basename(name)}({member})" for name, member in taken
                   if member and member.startswith("iconv") and found[name] != "ours" and found[name]["name"] == "musl")
    if iconv:
        sys.exit(f"sbom: musl's iconv ({', '.join(iconv)}) is linked into {program}: the SBOM's "
                 "statement that CVE-2025-26519 does not apply would be untrue")
    linked = [row for row in rows(family) if any(found[name] is row for name, _ in taken)]
    if not has_map and not linked and family != "macos":
        sys.exit(f"sbom: {record} shows no component linked into {program}: is it the tool's link?")
    contains = [component(row, sorted(name for name, _ in taken if found[name] is row), packages, zig)
                for row in linked]
    os.makedirs(os.path.join(outdir, "notices"), exist_ok=True)
    for row, entry in zip(linked, contains):
        if "notice" in row:
            texts = []
            for name in row["notice_files"]:
                path = os.path.join(os.path.dirname(zig), name)
                with open(path, encoding="utf-8") as file:
                    texts.append((name, file.read().rstrip("\n") + "\n"))
            with open(os.path.join(outdir, "notices", row["notice"]), "w", encoding="utf-8") as out:
                out.write(texts[0][1] if len(texts) == 1 else "\n".join(
                    f"{'=' * 76}\n{name}, of zig {entry['version']}:\n{'=' * 76}\n\n{text}" for name, text in texts))
    needs = requires(program, bash)
    with open(os.path.join(outdir, "part.json"), "w", encoding="utf-8") as out:
        json.dump({"contains": contains, "requires": needs}, out, indent=2, sort_keys=True)
    with open(os.path.join(outdir, "inside.txt"), "w", encoding="utf-8") as out:
        out.write(inside(program, contains, needs))


def hashes(path):
    with open(path, "rb") as file:
        data = file.read()
    return [{"alg": "SHA-256", "content": hashlib.sha256(data).hexdigest()},
            {"alg": "SHA-512", "content": hashlib.sha512(data).hexdigest()}]


def entry(ref, kind, facts):
    result = {"type": kind, "bom-ref": ref, **{key: facts[key] for key in
              ("name", "version", "description", "cpe", "purl", "licenses") if facts.get(key)}}
    return result


def write(outdir, version, epoch, downloads, *tool_versions):
    tools = []
    for tool in tool_versions:
        name, facts = tool.split("=", 1)
        tool_version, *registry = facts.split(" ")
        tools.append({"type": "application", "name": name, "version": tool_version})
        if registry:
            tools[-1].update(purl=registry[0], hashes=[{"alg": "SHA-512", "content": registry[1]}])
    ours = {"name": "binary_digits", "version": version, "licenses": [{"license": {"id": "MIT"}}],
            "purl": f"pkg:generic/binary_digits@{version}"}
    components, dependencies, musl_refs, externals = [], [], [], {}
    with open(downloads, encoding="utf-8") as file:
        listed = sorted(line.rstrip("\n").split("\t") for line in file if line.strip())
    for name, *programs in listed:
        ref = f"download/{name}"
        download = {"type": "file", "bom-ref": ref, "name": name, "hashes": hashes(os.path.join(outdir, name))}
        parts = []
        for program, folder, what, suffix in zip(programs[0::2], programs[1::2],
                                                  ("the tool", "the bash loadable builtin, /usr/lib/bash/binary_digits"),
                                                  ("binary_digits", "bash-builtin")):
            with open(os.path.join(folder, "part.json"), encoding="utf-8") as file:
                facts = json.load(file)
            program_ref = f"{ref}#{suffix}"
            parts.append(entry(program_ref, "application" if suffix == "binary_digits" else "library",
                               {**ours, "description": what}) | {"hashes": hashes(program)})
            depends = []
            for linked in facts["contains"]:
                parts.append(entry(f"{program_ref}#{linked['name']}", "library", linked))
                depends.append(parts[-1]["bom-ref"])
                if linked["name"] == "musl":
                    musl_refs.append(parts[-1]["bom-ref"])
            for need in facts["requires"]:
                need_ref = f"external/{need['name']}" + (f"@{need['version']}" if need.get("version") else "")
                externals[need_ref] = need
                depends.append(need_ref)
            dependencies.append({"ref": program_ref, "dependsOn": sorted(depends)})
        if parts:
            download["components"] = parts
        components.append(download)
    for ref, need in sorted(externals.items()):
        external = entry(ref, need.get("type", "library"), need) | {"scope": "required"}
        # The oldest version it works with: the one named, where the built-against
        # version is not the oldest (bash), else that version (glibc's symbols).
        if need.get("minimum", need.get("version")):
            external["properties"] = [{"name": "binary_digits:minimum-version",
                                       "value": need.get("minimum", need.get("version"))}]
        components.append(external)
    bom = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "version": 1,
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
            "analysis": {
                "state": "not_affected",
                "justification": "code_not_present",
                "detail": "The musl in these tools has not had the fix, but its iconv is not linked into "
                          "them: the release fails where a link's map shows it taken in.",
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
    if len(sys.argv) in (7, 8) and sys.argv[1] == "part":
        part(*sys.argv[2:7], *(argument.partition("=")[2] for argument in sys.argv[7:]))
    elif len(sys.argv) >= 6 and sys.argv[1] == "write" and all("=" in tool for tool in sys.argv[6:]):
        write(*sys.argv[2:])
    else:
        sys.exit(__doc__)
