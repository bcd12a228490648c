"""What code besides our own a released tool contains, and the notices that
code's licenses ask to travel with it. For packaging/release.sh:

  inventory.py linux PROGRAM ZIG OUTDIR
  inventory.py windows PROGRAM LINK_MAP MINGW_COPYRIGHT OUTDIR
  inventory.py zig-windows PROGRAM SHIPPED ZIG OUTDIR
  inventory.py macos PROGRAM OUTDIR
  inventory.py glibc PROGRAM LINK_MAP OUTDIR

PROGRAM is the tool as linked before stripping. Writes OUTDIR/contains.json,
the components for the SBOM (name, version, SPDX licenses, purl or CPE,
notice file, and a line for people), OUTDIR/requires.json, what the tool
needs of the system as the program says it, OUTDIR/inside.txt, the section
of the download's README.txt that says what is inside under which
licenses, and the notice files (OUTDIR/notices/), each named as it goes
into the download. Only what the program holds is named, as each kind's
function says; anything it does not know fails. docs/releasing.md says
what each kind reads.

Binaries are read with pyelftools, pefile and macholib, Debian's copyright
file with python3-debian; a PDB, which no library of Debian's reads, as
llvm-pdbutil's YAML.
"""
import io
import json
import os
import re
import subprocess
import sys
import textwrap

import pefile
import yaml
from debian.copyright import Copyright, globs_to_re
from elftools.dwarf.dwarfinfo import DebugSectionDescriptor, DWARFInfo, DwarfConfig
from elftools.elf.constants import SH_FLAGS
from elftools.elf.elffile import ELFFile
from macholib.mach_o import LC_BUILD_VERSION, LC_LOAD_DYLIB
from macholib.MachO import MachO
from macholib.SymbolTable import SymbolTable

# The notice file each component calls for, by the component's name: named
# here alone (.ci/lib/downloads_sbom.py reads it to check the downloads).
NOTICES = {"musl": "LICENSE.musl", "compiler_rt": "LICENSE.compiler_rt",
           "mingw-w64-crt": "NOTICES-mingw-w64.txt"}

# Our own code: the project's libraries (whole, or a member of one) and main.
OURS = re.compile(r"(^|/)libbinary_digits_[a-z_]+\.a($|\()|(^|/)main\.cpp\.(o|obj)$|(^|/)CMakeFiles/")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def elf(program):
    with open(program, "rb") as file:
        return ELFFile(io.BytesIO(file.read()))


def compile_units(dwarf):
    """(producer, name) of each compile unit of DWARF debug information."""
    def text(die, attribute):
        return die.attributes[attribute].value.decode() if attribute in die.attributes else ""
    return [(text(unit.get_top_DIE(), "DW_AT_producer"), text(unit.get_top_DIE(), "DW_AT_name"))
            for unit in dwarf.iter_CUs()]


def pe_dwarf(image):
    """The DWARF debug information of a PE image (pefile), whose sections
    of long names, such as .debug_info, are named in its string table."""
    strings = image.FILE_HEADER.PointerToSymbolTable + 18 * image.FILE_HEADER.NumberOfSymbols
    sections = {}
    for section in image.sections:
        name = section.Name.rstrip(b"\0").decode()
        if name.startswith("/"):
            name = image.get_string_from_data(0, image.__data__[strings + int(name[1:]):]).decode()
        data = section.get_data()[:section.Misc_VirtualSize]
        sections[name] = DebugSectionDescriptor(io.BytesIO(data), name, None, len(data), 0)
    names = DWARFInfo.__init__.__code__.co_varnames[2:DWARFInfo.__init__.__code__.co_argcount]
    return DWARFInfo(DwarfConfig(little_endian=True, machine_arch="x64", default_address_size=8),
                     **{name: sections.get("." + name[:-len("_sec")]) for name in names})


def write_notice(outdir, name, text):
    os.makedirs(os.path.join(outdir, "notices"), exist_ok=True)
    with open(os.path.join(outdir, "notices", name), "w", encoding="utf-8") as out:
        out.write(text if text.endswith("\n") else text + "\n")


def linux(program, zig, outdir):
    """A static musl tool built with zig: the compile units of its debug
    information, musl's sources and zig's compiler_rt; fails if musl's
    iconv is linked in (the SBOM says that its CVE-2025-26519 is not)."""
    lib = os.path.join(os.path.dirname(zig), "lib")
    zig_version = run(zig, "version").strip()
    image = elf(program)
    if not image.has_dwarf_info():
        sys.exit(f"inventory: {program} has no debug information: was it stripped?")
    units = compile_units(image.get_dwarf_info())
    musl = [name for _, name in units if "/libc/musl/" in name]
    compiler_rt = [name for producer, name in units if producer.startswith("zig ") and name == "compiler_rt"]
    unknown = [name for producer, name in units
               if "/libc/musl/" not in name and not (producer.startswith("zig ") and name == "compiler_rt")
               and not name.startswith(("app/", "conversion/"))]
    if not musl:
        sys.exit(f"inventory: {program} has no debug information of musl's: was it stripped?")
    if unknown:
        sys.exit(f"inventory: {program} holds code of unknown origin: {unknown}")
    if {"iconv", "iconv_open"} & {symbol.name for symbol in image.get_section_by_name(".symtab").iter_symbols()}:
        sys.exit(f"inventory: musl's iconv is linked into {program}: the SBOM's analysis of "
                 "CVE-2025-26519 no longer holds")
    with open(os.path.join(lib, "libc", "musl", "src", "internal", "version.h"), encoding="utf-8") as header:
        musl_version = re.search(r'#define VERSION "([^"]+)"', header.read()).group(1)
    with open(os.path.join(lib, "libc", "musl", "COPYRIGHT"), encoding="utf-8") as text:
        write_notice(outdir, NOTICES["musl"], text.read())
    components = [{
        "name": "musl", "version": musl_version, "licenses": ["MIT"],
        "purl": f"pkg:generic/musl@{musl_version}?download_url=https://musl.libc.org/releases/musl-{musl_version}.tar.gz",
        "cpe": f"cpe:2.3:a:musl-libc:musl:{musl_version}:*:*:*:*:*:*:*",
        "description": f"the C library, linked in statically ({len(musl)} of its source files), as zig {zig_version} bundles it",
        "notice": NOTICES["musl"],
        "summary": f"musl {musl_version}, the C library: MIT License ({NOTICES['musl']})",
    }]
    if compiler_rt:
        files, routines = elf_compiler_rt(image)
        if not files or not routines:
            sys.exit(f"inventory: {program} holds compiler_rt, but its line tables name none of its files")
        components.append(compiler_rt_component(zig, zig_version, files, routines, outdir))
    return components


def linked_lines(image):
    """{address: source path} of each row of the ELF image's line tables
    that lies in its code (rows of what the linker dropped lie elsewhere),
    the tables taken in their order in .debug_line, a later row at an
    address replacing an earlier one."""
    code = [(section["sh_addr"], section["sh_addr"] + section["sh_size"]) for section in image.iter_sections()
            if section["sh_flags"] & SH_FLAGS.SHF_EXECINSTR]
    dwarf = image.get_dwarf_info()
    rows = {}
    for unit in sorted(dwarf.iter_CUs(), key=lambda unit: unit.get_top_DIE().attributes["DW_AT_stmt_list"].value):
        program = dwarf.line_program_for_CU(unit)
        # DWARF 5 counts files and folders from 0, earlier versions from 1.
        base = 0 if program.header.version >= 5 else 1
        folders = [b""] * base + list(program.header.include_directory)
        files = program.header.file_entry
        for entry in program.get_entries():
            row = entry.state
            if row and any(start <= row.address < end for start, end in code):
                file = files[row.file - base]
                rows[row.address] = os.path.join(folders[file.dir_index].decode(), file.name.decode())
    return rows


def elf_compiler_rt(image):
    """The files of compiler_rt whose code the ELF image holds, and the
    routines (function symbols) that start in them."""
    rows = linked_lines(image)
    files = {compiler_rt_file(path) for path in rows.values()} - {None}
    routines = {symbol.name for symbol in image.get_section_by_name(".symtab").iter_symbols()
                if symbol["st_info"]["type"] == "STT_FUNC" and symbol["st_size"]
                and compiler_rt_file(rows.get(symbol["st_value"], ""))}
    return files, routines


def compiler_rt_file(path):
    """The path of a source file of compiler_rt below zig's lib/, else None."""
    found = re.search(r"(?:^|/)lib/(compiler_rt(?:\.zig|/.+))$", path)
    return found.group(1) if found else None


# How a file of zig's compiler_rt says it came from elsewhere: a comment
# that it is ported from, or derived from, musl or LLVM, the line naming
# the origin being that one or one of the next two.
PORTED = re.compile(r"(?i)\b(ported|derived work)\s+from\b")


def compiler_rt_origin(text):
    """Where a file of zig's compiler_rt says its code comes from: "musl",
    "llvm" (LLVM's compiler-rt, under the Apache License 2.0 with LLVM
    Exceptions), "llvm-legacy" (from LLVM 8.0 or a file that names the MIT
    License: compiler-rt was then under the University of Illinois License
    and the MIT License, either), or "zig" (zig's own, MIT)."""
    comments = [line.strip().lstrip("/!").strip() for line in text.splitlines()
                if line.strip().startswith("//")]
    for index, comment in enumerate(comments):
        if PORTED.search(comment):
            said = " ".join(comments[index:index + 3]).lower()
            if "musl" in said:
                return "musl"
            if "llvm" in said or "compiler-rt" in said:
                return "llvm-legacy" if re.search(r"release_80|release 8\.0|\(mit\)", said) else "llvm"
    return "zig"


# The licenses each origin's code is under, as SPDX names them.
ORIGIN_LICENSES = {"zig": "MIT", "musl": "MIT", "llvm-legacy": "MIT",
                   "llvm": "Apache-2.0 WITH LLVM-exception"}


def llvm_license(lib):
    """The LLVM Project's license, the Apache License 2.0 with LLVM
    Exceptions, as LLVM states it at the top of each of its projects'
    LICENSE.TXT (zig bundles libunwind's), without the parts on other
    software and on the legacy license that follow it there."""
    with open(os.path.join(lib, "libunwind", "LICENSE.TXT"), encoding="utf-8") as file:
        text = file.read()
    head, found, _ = text.partition("Software from third parties included in the LLVM Project:")
    if not found or "Apache License" not in head or "LLVM Exceptions" not in head:
        sys.exit("inventory: zig's lib/libunwind/LICENSE.TXT does not open with LLVM's license")
    return head.rstrip().rstrip("=").rstrip() + "\n"


def llvm_legacy_mit(lib):
    """The MIT License of LLVM's legacy license, with its copyright line,
    as the last part of zig's lib/libunwind/LICENSE.TXT gives it."""
    with open(os.path.join(lib, "libunwind", "LICENSE.TXT"), encoding="utf-8") as file:
        last = file.read().rsplit("=" * 78 + "\n", 1)[-1].strip()
    if not last.startswith("Copyright (c)") or "Permission is hereby granted" not in last:
        sys.exit("inventory: zig's lib/libunwind/LICENSE.TXT does not end with LLVM's legacy MIT License")
    return "LLVM's legacy license, its MIT License:\n\n" + last + "\n"


def compiler_rt_component(zig, zig_version, files, routines, outdir):
    """zig's compiler_rt, where any of it is linked in: the licenses of the
    files it was linked from, each as the file states its origin, and a
    notice with zig's LICENSE and, where they apply, LLVM's license and
    musl's COPYRIGHT; the routines by name where they are few."""
    lib = os.path.join(os.path.dirname(zig), "lib")
    origins = {}
    for name in sorted(files):
        with open(os.path.join(lib, name), encoding="utf-8") as source:
            origins.setdefault(compiler_rt_origin(source.read()), []).append(name[len("compiler_rt/"):])
    licenses = ["MIT"] + sorted({ORIGIN_LICENSES[origin] for origin in origins} - {"MIT"})
    with open(os.path.join(os.path.dirname(zig), "LICENSE"), encoding="utf-8") as text:
        zig_license = text.read()
    intro = [f"The tool holds code of the compiler_rt of zig {zig_version}, from these files of "
             "its lib/compiler_rt/: " + ", ".join(name[len("compiler_rt/"):] for name in sorted(files))
             + ". zig's compiler_rt is under the MIT License, zig's LICENSE (first below)."]
    if "llvm" in origins:
        intro.append("These of them say they are ported from LLVM's compiler-rt, and are under the "
                     "Apache License 2.0 with LLVM Exceptions (second below): "
                     + ", ".join(origins["llvm"]) + ".")
    if "llvm-legacy" in origins:
        intro.append("These say they come from LLVM's compiler-rt as it was at LLVM 8.0, when it was "
                     "under the University of Illinois License and the MIT License, at the user's "
                     "choice; the MIT License is taken, with LLVM's copyright line for it, as LLVM's "
                     "legacy license states them (below): " + ", ".join(origins["llvm-legacy"]) + ".")
    if "musl" in origins:
        intro.append("These say they are ported from musl, under the MIT License (musl's COPYRIGHT, "
                     "last below): " + ", ".join(origins["musl"]) + ".")
    parts = ["\n\n".join(textwrap.fill(paragraph, 76, break_on_hyphens=False) for paragraph in intro),
             zig_license]
    if "llvm" in origins:
        parts.append(llvm_license(lib))
    if "llvm-legacy" in origins:
        parts.append(llvm_legacy_mit(lib))
    if "musl" in origins:
        with open(os.path.join(lib, "libc", "musl", "COPYRIGHT"), encoding="utf-8") as text:
            parts.append(text.read())
    write_notice(outdir, NOTICES["compiler_rt"], ("\n" + "=" * 76 + "\n\n").join(
        part.rstrip() + "\n" for part in parts))
    if len(routines) > 20:
        what = f"{len(routines)} of its routines, from {len(files)} of its files"
    else:
        what = "the routines the compiler calls in the tool's place: " + ", ".join(sorted(routines))
    named = ", and the ".join({"MIT": "MIT License", "Apache-2.0 WITH LLVM-exception":
                               "Apache License 2.0 with LLVM Exceptions for what is ported from LLVM"}[name]
                              for name in licenses)
    return {
        "name": "compiler_rt", "version": zig_version, "licenses": licenses,
        "purl": f"pkg:generic/zig@{zig_version}#lib/compiler_rt",
        "description": f"zig's compiler run-time library, {what}",
        "notice": NOTICES["compiler_rt"],
        "summary": f"compiler_rt of zig {zig_version}, what the compiler calls in the tool's place: "
                   f"{named} ({NOTICES['compiler_rt']})",
    }


def link_map_inputs(link_map):
    """What a GNU ld link map says was linked: (archive, member) of each
    archive member taken, and the path of each object file loaded."""
    with open(link_map, encoding="utf-8") as file:
        text = file.read()
    members = re.findall(r"^(\S+\.a)\((\S+)\)$", text.split("Discarded input sections")[0], re.MULTILINE)
    objects = [path for path in re.findall(r"^LOAD (\S+)$", text, re.MULTILINE) if path.endswith((".o", ".obj"))]
    return members, objects


def windows(program, link_map, copyright_path, outdir):
    """A MinGW-w64 tool: the archive members and objects the link map names,
    and the sources of the run-time its debug information names, each under
    the stanzas of Debian's copyright file of mingw-w64 that cover it;
    GCC's own objects are libgcc."""
    members, objects = link_map_inputs(link_map)
    libgcc, unknown = [], []
    mingw_libraries = ("libmingw32.a", "libmingwex.a", "libmsvcrt.a", "libmoldname.a", "libkernel32.a")
    for archive, member in members:
        base = os.path.basename(archive)
        if OURS.search(archive):
            continue
        if base in ("libgcc.a", "libgcc_eh.a"):
            libgcc.append(f"{base}({member})")
        elif base not in mingw_libraries:
            unknown.append(f"{base}({member})")
    for path in objects:
        base = os.path.basename(path)
        if OURS.search(path):
            continue
        if base in ("crtbegin.o", "crtend.o"):
            libgcc.append(base)
        elif not re.match(r"crt2u?\.o$|dllcrt2\.o$", base):
            unknown.append(base)
    if unknown:
        sys.exit(f"inventory: {program} links code this script does not know: {unknown}")

    with open(copyright_path, encoding="utf-8") as file:
        record = Copyright(file, strict=False)
    texts = {paragraph.license.synopsis: paragraph.license.text for paragraph in record.all_license_paragraphs()}
    sources = sorted({name[2:] if name.startswith("./") else name
                      for _, name in compile_units(pe_dwarf(pefile.PE(program, fast_load=True)))
                      if "mingw-w64-crt/" in name})
    if not sources:
        sys.exit(f"inventory: {program} has no debug information of mingw-w64's run-time, "
                 "so its source files, and their licenses, cannot be told")
    compiled = len(sources)
    # The import libraries (libkernel32.a and the like) come from the
    # run-time's .def files, which the file's first stanza covers.
    if any(os.path.basename(archive) in ("libkernel32.a", "libmsvcrt.a") for archive, _ in members):
        sources.append("mingw-w64-crt/lib64/*.def (import libraries)")
    # The stanzas that cover each file: those that name it by a pattern of
    # files (not a folder's "*") all apply, as where a file holds code under
    # two licenses; else the last that matches, as the format says.
    chosen = {}
    for source in sources:
        named = [paragraph for paragraph in record.all_files_paragraphs()
                 if any(os.path.basename(pattern) != "*" and globs_to_re([pattern]).match(source)
                        for pattern in paragraph.files)]
        last = record.find_files_paragraph(source)
        if last is None:
            sys.exit(f"inventory: no license in {copyright_path} covers {source}")
        for match in named or [last]:
            key = (match.copyright, match.license.synopsis, match.license.text)
            chosen.setdefault(key, []).append(source)
    notice = ["The MinGW-w64 run-time code linked into binary_digits.exe, by source file, with the",
              "copyright and license of each, as Debian's mingw-w64 package records them.", ""]
    licenses, license_texts = [], {}
    for (holder, name, body), files in sorted(chosen.items(), key=lambda item: item[0][1]):
        notice += ["=" * 72, "Files: " + "\n       ".join(files), f"Copyright: {holder}", f"License: {name}", ""]
        notice += [body or texts.get(name, ""), ""]
        identifier = name if name == "ZPL-2.1" else f"LicenseRef-mingw-w64-{name}"
        licenses.append(identifier)
        if identifier.startswith("LicenseRef-"):
            license_texts.setdefault(identifier, body or texts.get(name, ""))
    write_notice(outdir, NOTICES["mingw-w64-crt"], "\n".join(notice))
    package_version = run("dpkg-query", "-W", "-f=${Version}", "mingw-w64-x86-64-dev")
    version = package_version.split("-")[0]
    gcc_version = run("dpkg-query", "-W", "-f=${Version}", "gcc-mingw-w64-x86-64-posix").split("-")[0]
    components = [{
        "name": "mingw-w64-crt", "version": version, "licenses": sorted(set(licenses)),
        "license_texts": license_texts,
        "purl": f"pkg:deb/debian/mingw-w64-x86-64-dev@{package_version}?arch=all",
        "cpe": f"cpe:2.3:a:mingw-w64:mingw-w64:{version}:*:*:*:*:*:*:*",
        "description": f"the MinGW-w64 run-time, linked in statically ({compiled} of its source files, "
                       "and its import libraries)",
        "notice": NOTICES["mingw-w64-crt"],
        "summary": f"the MinGW-w64 run-time {version}: "
                   + ", ".join(sorted({name for _, name, _ in chosen}))
                   + f", file by file ({NOTICES['mingw-w64-crt']})",
    }]
    if libgcc:
        components.append({
            "name": "libgcc", "version": gcc_version,
            "licenses": ["GPL-3.0-or-later WITH GCC-exception-3.1"],
            "purl": f"pkg:generic/gcc@{gcc_version}#libgcc",
            "description": "GCC's run-time support, linked in statically (" + ", ".join(sorted(set(libgcc))) +
                           "); the GCC Runtime Library Exception asks for no notice",
            "summary": f"libgcc of GCC {gcc_version}: GPL 3 or later with the GCC Runtime Library "
                       "Exception, which asks for no notice",
        })
    return components






def same_code(program, shipped):
    """Fails unless every section of PROGRAM but .buildid (where a link
    with -g names its PDB) is SHIPPED's, at the same address, byte for
    byte: then what PROGRAM's PDB says of its code holds of SHIPPED."""
    def sections(path):
        image = pefile.PE(path, fast_load=True)
        return {section.Name.rstrip(b"\0").decode(): (section.VirtualAddress, section.get_data())
                for section in image.sections if section.Name.rstrip(b"\0") != b".buildid"}
    ours, theirs = sections(program), sections(shipped)
    if ours != theirs:
        differ = sorted(name for name in ours.keys() | theirs.keys() if ours.get(name) != theirs.get(name))
        sys.exit(f"inventory: {program} and {shipped} differ in {differ}: its PDB does not describe what ships")


def pdb_modules(pdb):
    """The modules of a PDB, from llvm-pdbutil's YAML: each one's Module,
    ObjFile, Subsections (Lines, InlineeLines) and Modi (its symbols)."""
    loader = type("Loader", (yaml.CSafeLoader,), {})
    # Each tagged node (!Lines, !Symbols and the like) read as its content.
    loader.add_multi_constructor("!", lambda node_loader, tag, node: dict(
        node_loader.construct_mapping(node, deep=True), kind=tag))
    text = run("llvm-pdbutil", "pdb2yaml", "--no-file-headers", "--dbi-stream", "--modules",
               "--module-syms", "--subsections=lines,ilines", pdb)
    return yaml.load(text, Loader=loader)["DbiStream"]["Modules"]


def zig_windows(program, shipped, zig, outdir):
    """A Windows tool built with zig: the modules of the PDB beside PROGRAM
    (proven to describe SHIPPED, same_code), each our own code, zig's
    compiler_rt, an import library's stub, or an object of the MinGW-w64
    run-time that zig bundles and builds, whose source in zig's
    lib/libc/mingw is found by the object's name. The run-time's COPYING
    puts its code under the ZPL 2.1 but for the parts prominently marked as
    being in the public domain, under a BSD license or the LGPL: a source
    file that says it is in the public domain is named so, one that names
    another license is refused, and the rest are ZPL 2.1."""
    lib = os.path.join(os.path.dirname(zig), "lib")
    mingw = os.path.join(lib, "libc", "mingw")
    zig_version = run(zig, "version").strip()
    same_code(program, shipped)
    pdb = os.path.splitext(program)[0] + ".pdb"
    modules = pdb_modules(pdb)
    # The objects zig names after something else than their source.
    renamed = {"crt2": "crt/crtexe.c", "dllcrt2": "crt/crtdll.c"}
    sources, imports, compiler_rt, unknown = [], set(), None, []
    for module in modules:
        name, base = module["Module"], os.path.basename(module["Module"])
        if OURS.search(name) or OURS.search(module["ObjFile"]) or name == "* Linker *":
            continue
        if re.fullmatch(r"(Import:)?[A-Za-z0-9._-]+\.dll", name):
            imports.add(name.split(":")[-1])
        elif base == "compiler_rt.lib.obj":
            compiler_rt = module
        elif base.endswith(".obj"):
            stem = base[:-len(".obj")]
            if stem in renamed:
                found = [renamed[stem]]
            else:
                found = sorted(os.path.relpath(os.path.join(folder, file), mingw)
                               for folder, _, files in os.walk(mingw) for file in files
                               if file in (stem + ".c", stem + ".S", stem + ".cpp"))
            if len(found) != 1:
                unknown.append(f"{name} ({len(found)} sources in lib/libc/mingw)")
            else:
                sources.append(found[0])
        else:
            unknown.append(name)
    if unknown:
        sys.exit(f"inventory: {program} links code this script does not know: {unknown}")
    if not sources:
        sys.exit(f"inventory: {pdb} names no object of MinGW-w64's run-time")

    by_license = {}
    for source in sorted(set(sources)):
        with open(os.path.join(mingw, source), encoding="utf-8", errors="replace") as file:
            head = file.read(4000)
        if re.search(r"public domain", head, re.IGNORECASE):
            name = "public-domain"
        elif re.search(r"\b(BSD|LGPL|GPL|General Public License|Apache|MIT License)\b", head):
            sys.exit(f"inventory: lib/libc/mingw/{source} names a license other than the run-time's "
                     "ZPL 2.1 or the public domain: it is not named here")
        else:
            name = "ZPL-2.1"
        by_license.setdefault(name, []).append(source)
    if imports:
        by_license.setdefault("ZPL-2.1", []).append(
            "lib-common/*.def.in (the import libraries of " + ", ".join(sorted(imports)) + ")")
    with open(os.path.join(mingw, "COPYING"), encoding="utf-8") as text:
        copying = text.read()
    notice = ["The MinGW-w64 run-time code linked into binary_digits.exe, as zig " + zig_version,
              "bundles it in lib/libc/mingw, by source file and license. Its COPYING, which",
              "follows, puts it under the Zope Public License 2.1 but for the parts marked",
              "as being in the public domain.", ""]
    for name, files in sorted(by_license.items()):
        label = "in the public domain, as each says" if name == "public-domain" else "ZPL 2.1 (COPYING, below)"
        notice += ["=" * 72, f"{label}:", *("  " + f for f in files), ""]
    notice += ["=" * 72, "COPYING", "", copying]
    write_notice(outdir, NOTICES["mingw-w64-crt"], "\n".join(notice))
    with open(os.path.join(lib, "libc", "include", "any-windows-any", "_mingw_mac.h"), encoding="utf-8") as header:
        text = header.read()
    version = ".".join(re.search(rf"#define __MINGW64_VERSION_{part} (\d+)", text).group(1)
                       for part in ("MAJOR", "MINOR", "BUGFIX"))
    licenses = sorted("ZPL-2.1" if name == "ZPL-2.1" else "LicenseRef-mingw-w64-public-domain"
                      for name in by_license)
    license_texts = {}
    if "public-domain" in by_license:
        # What such a file says of itself: the opening comment of the first.
        with open(os.path.join(mingw, by_license["public-domain"][0]), encoding="utf-8") as file:
            opening = re.match(r"\s*/\*(.*?)\*/", file.read(), re.DOTALL)
        lines = [re.sub(r"^\s*\*? ?", "", line) for line in (opening.group(1) if opening else "").splitlines()]
        statement = "\n".join(lines).strip("\n")
        license_texts["LicenseRef-mingw-w64-public-domain"] = (
            "Each file under this license says that it is in the public domain; "
            f"lib/libc/mingw/{by_license['public-domain'][0]} says:\n\n{statement}")
    components = [{
        "name": "mingw-w64-crt", "version": version, "licenses": licenses,
        "license_texts": license_texts,
        "purl": f"pkg:generic/zig@{zig_version}#lib/libc/mingw",
        "cpe": f"cpe:2.3:a:mingw-w64:mingw-w64:{version}:*:*:*:*:*:*:*",
        "description": f"the MinGW-w64 run-time, linked in statically ({len(set(sources))} of its source "
                       f"files, and import libraries), as zig {zig_version} bundles it",
        "notice": NOTICES["mingw-w64-crt"],
        "summary": f"the MinGW-w64 run-time {version}, as zig bundles it: "
                   + ", ".join("public domain" if n == "public-domain" else n for n in sorted(by_license))
                   + f", file by file ({NOTICES['mingw-w64-crt']})",
    }]
    if compiler_rt is not None:
        files, routines = pdb_compiler_rt(compiler_rt)
        if not files or not routines:
            sys.exit(f"inventory: {pdb}'s compiler_rt module has no lines of its files")
        components.append(compiler_rt_component(zig, zig_version, files, routines, outdir))
    return components


def pdb_compiler_rt(module):
    """The files of compiler_rt that a PDB's module has lines of, its own
    procedures' (the linker keeps those of what it keeps) or of what was
    inlined into them, and its procedures."""
    symbols = [next(value for key, value in record.items() if key not in ("Kind", "kind"))
               for record in module["Modi"]["Records"]]
    routines = {symbol["DisplayName"] for record, symbol in zip(module["Modi"]["Records"], symbols)
                if record["Kind"] in ("S_GPROC32", "S_LPROC32")}
    inlined = {symbol["Inlinee"] for record, symbol in zip(module["Modi"]["Records"], symbols)
               if record["Kind"] == "S_INLINESITE"}
    paths = [block["FileName"] for part in module["Subsections"] if part["kind"] == "Lines"
             for block in part["Blocks"]]
    paths += [site["FileName"] for part in module["Subsections"] if part["kind"] == "InlineeLines"
              for site in part["Sites"] if site["Inlinee"] in inlined]
    return {compiler_rt_file(path) for path in paths} - {None}, routines


def macos(program, outdir):
    """The objects of its debug map: the symbol table's N_OSO entries."""
    macho = MachO(program)
    objects = [name.decode() for entry, name in SymbolTable(macho, macho.headers[0]).nlists
               if entry.n_type == 0x66]  # N_OSO, which macholib does not name
    foreign = [path for path in objects if not OURS.search(path)]
    if not objects or foreign:
        sys.exit(f"inventory: {program}'s debug map names {foreign or 'no object'}: "
                 "the macOS tool should hold our own code alone")
    return []


def macos_requires(program):
    """The macOS version the program asks for (LC_BUILD_VERSION's minos)
    and the libraries it loads, which macOS provides."""
    commands = MachO(program).headers[0].commands
    minimum = []
    for command, data, _ in commands:
        if command.cmd == LC_BUILD_VERSION:
            # minos is X.Y.Z, one number in each of its 16, 8 and 8 bits.
            numbers = [data.minos >> 16, data.minos >> 8 & 0xFF] + ([data.minos & 0xFF] if data.minos & 0xFF else [])
            minimum.append(".".join(map(str, numbers)))
    libraries = [path.rstrip(b"\0").decode() for command, _, path in commands if command.cmd == LC_LOAD_DYLIB]
    if len(minimum) != 1 or not libraries or any(not path.startswith("/usr/lib/") for path in libraries):
        sys.exit(f"inventory: {program} asks for macOS {minimum} and loads {libraries}: "
                 "one version, and the system's libraries alone, expected")
    return [{"name": "macOS", "version": minimum[0], "type": "operating-system",
             "cpe": f"cpe:2.3:o:apple:macos:{minimum[0]}:*:*:*:*:*:*:*",
             "description": f"the system the tool runs on, macOS {minimum[0]} or later (the tool's "
                            f"minimum, LC_BUILD_VERSION); it loads {', '.join(libraries)}, which "
                            "macOS provides"}]


def windows_requires(program):
    """The DLLs the program imports, which Windows provides."""
    image = pefile.PE(program, fast_load=True)
    image.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    dlls = sorted({entry.dll.decode() for entry in getattr(image, "DIRECTORY_ENTRY_IMPORT", [])})
    if not dlls:
        sys.exit(f"inventory: {program} imports no DLL")
    return [{"name": dll, "description": f"{dll}, which the tool imports; "
             + ("an API set of the Universal C Runtime, part of Windows 10 and later"
                if dll.lower().startswith("api-ms-win-crt-") else "part of Windows")} for dll in dlls]


# The Debian packages whose objects a tool linked against glibc may hold
# (by a pattern of their names), and their licenses: glibc's start files
# are under the LGPL 2.1 or later with glibc's exception for them
# (glibc_exception), for which SPDX has no identifier; GCC's (gcc-N-base:
# libgcc, gcc/crtstuff.c) under the GCC Runtime Library Exception.
GLIBC_PACKAGES = [
    (r"libc6-dev", "glibc-start-files", "LicenseRef-glibc-LGPL-2.1-or-later-with-link-exception",
     "glibc's start files, which every program and library built against it holds"),
    (r"libgcc-[0-9]+-dev", "libgcc", "GPL-3.0-or-later WITH GCC-exception-3.1",
     "GCC's start and end files (crtstuff.c), under the GCC Runtime Library Exception, which "
     "lets the program go under any terms"),
]

# Where the license of glibc's start files begins and its exception ends,
# in the comment that opens each of their sources.
GLIBC_LICENSE = re.compile(r"(The GNU C Library is free software;.*?carries forward this\s+exception\.)", re.DOTALL)


def glibc_exception(upstream):
    """The license of glibc's start files as their sources in Debian's
    glibc-source state it (x86_64's start.S, crti.S and crtn.S, which must
    all say the same): the LGPL 2.1 or later, and unlimited permission to
    link them with other programs."""
    archive = f"/usr/src/glibc/glibc-{upstream}.tar.xz"
    texts = {}
    for source in ("start.S", "crti.S", "crtn.S"):
        found = GLIBC_LICENSE.search(run("tar", "-xJOf", archive, f"glibc-{upstream}/sysdeps/x86_64/{source}"))
        texts[source] = found and "\n".join(line.strip() for line in found.group(1).splitlines())
    if None in texts.values() or len(set(texts.values())) != 1 or "unlimited" not in texts["start.S"]:
        sys.exit(f"inventory: glibc's start files in {archive} do not all state the license "
                 "with the exception for linking")
    return ("As glibc " + upstream + "'s sysdeps/x86_64/start.S, crti.S and crtn.S state it:\n\n"
            + texts["start.S"])


def glibc(program, link_map, outdir):
    """The .deb's and the .rpm's tool or builtin: the objects the link map
    names besides ours, each found in its Debian package (dpkg)."""
    members, objects = link_map_inputs(link_map)
    linked = [(archive, f"{os.path.basename(archive)}({member})") for archive, member in members
              if not OURS.search(archive)]
    linked += [(path, os.path.basename(path)) for path in objects if not OURS.search(path)]
    by_package = {}
    for path, name in linked:
        owner = run("dpkg", "-S", os.path.realpath(path)).split(":")[0]
        if not any(re.fullmatch(pattern, owner) for pattern, *_ in GLIBC_PACKAGES):
            sys.exit(f"inventory: {program} holds {name}, of the package {owner}, which this script does not know")
        by_package.setdefault(owner, []).append(name)
    if "libc6-dev" not in by_package:
        sys.exit(f"inventory: {link_map} names none of glibc's start files: is it the tool's?")
    components = []
    for package, names in sorted(by_package.items()):
        _, name, license_name, what = next(entry for entry in GLIBC_PACKAGES if re.fullmatch(entry[0], package))
        version = run("dpkg-query", "-W", "-f=${Version}", package)
        architecture = run("dpkg-query", "-W", "-f=${Architecture}", package)
        upstream = re.sub(r"^\d+:|-[^-]*$", "", version)
        component = {
            "name": name, "version": upstream, "licenses": [license_name],
            "purl": f"pkg:deb/debian/{package}@{version}?arch={architecture}",
            "description": f"{what}: {', '.join(sorted(names))}, from Debian's {package} {version}",
        }
        if license_name.startswith("LicenseRef-"):
            component["license_texts"] = {license_name: glibc_exception(upstream)}
        components.append(component)
    return components


def inside(kind, components, needs):
    """The README.txt section on what the download holds, and on Windows
    the DLLs the tool imports (NEEDS)."""
    tool = "binary_digits.exe" if kind.endswith("windows") else "binary_digits"
    if components:
        paragraphs = [f"{tool} is this project's code, under the MIT License (LICENSE), "
                      "linked statically with:"]
        paragraphs += [textwrap.fill(component["summary"], 76, initial_indent="  - ",
                                     subsequent_indent="    ", break_on_hyphens=False)
                       for component in components]
    else:
        paragraphs = [f"{tool} holds this project's code alone, under the MIT License "
                      "(LICENSE); it uses the system's own C library, which is not in this "
                      "download."]
    paragraphs = [p if p.startswith("  - ") else textwrap.fill(p, 76) for p in paragraphs]
    dlls = [need["name"] for need in needs if need["name"].lower().endswith(".dll")]
    if dlls:
        crt = any(dll.lower().startswith("api-ms-win-crt-") for dll in dlls)
        paragraphs.append(textwrap.fill(f"{tool} imports these DLLs, which ship with Windows" + (
            " (the api-ms-win-crt ones, the Universal C Runtime, with Windows 10 and later)" if crt else "")
            + ":", 76, break_on_hyphens=False) + "\n" + "\n".join("  " + dll for dll in dlls))
    paragraphs.append(textwrap.fill("The release's SBOM (binary_digits-VERSION.cdx.json, CycloneDX) lists "
                                    "the same, with versions and checksums.", 76))
    return "What is inside\n--------------\n\n" + "\n\n".join(paragraphs) + "\n"


def main(arguments):
    # Each kind, and how many arguments follow it (OUTDIR the last).
    kinds = {"linux": (linux, 3), "windows": (windows, 4), "zig-windows": (zig_windows, 4),
             "macos": (macos, 2), "glibc": (glibc, 3)}
    # What each kind's tool needs of the system, read from the program.
    requires = {"macos": macos_requires, "windows": windows_requires, "zig-windows": windows_requires}
    if not arguments or arguments[0] not in kinds or len(arguments) != kinds[arguments[0]][1] + 1:
        sys.exit(__doc__)
    function, _ = kinds[arguments[0]]
    outdir = arguments[-1]
    os.makedirs(outdir, exist_ok=True)
    components = function(*arguments[1:-1], outdir)
    with open(os.path.join(outdir, "contains.json"), "w", encoding="utf-8") as out:
        json.dump(components, out, indent=2, sort_keys=True)
        out.write("\n")
    needs = requires[arguments[0]](arguments[1]) if arguments[0] in requires else []
    with open(os.path.join(outdir, "requires.json"), "w", encoding="utf-8") as out:
        json.dump(needs, out, indent=2, sort_keys=True)
        out.write("\n")
    if arguments[0] != "glibc":
        with open(os.path.join(outdir, "inside.txt"), "w", encoding="utf-8") as out:
            out.write(inside(arguments[0], components, needs))


if __name__ == "__main__":
    main(sys.argv[1:])
