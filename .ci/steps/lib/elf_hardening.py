"""elf_hardening.py FILE...: what each ELF program carries of the
protections that its headers show, where hardening-check, which looks for
symbols, cannot judge a stripped static tool: a build ID (a hash of its
content), position independence (type DYN), relocations made read-only
(a PT_GNU_RELRO segment) and resolved at start (BIND_NOW), and a stack
that cannot be executed (PT_GNU_STACK without PF_X). Prints "FILE: build
ID, PIE, RELRO, BIND_NOW, no executable stack" for each that has them
all; for any other, names what it lacks and exits 1."""
import sys

from elftools.elf.dynamic import DynamicSection
from elftools.elf.elffile import ELFFile

DF_BIND_NOW = 0x8
DF_1_NOW = 0x1
PF_X = 0x1


def lacks(path):
    """What of the protections the ELF file PATH lacks, by name."""
    with open(path, "rb") as stream:
        elf = ELFFile(stream)
        segments = {segment["p_type"]: segment for segment in elf.iter_segments()}
        build_id = any(note["n_type"] == "NT_GNU_BUILD_ID"
                       for section in elf.iter_sections() if section["sh_type"] == "SHT_NOTE"
                       for note in section.iter_notes())
        flags = flags_1 = 0
        for section in elf.iter_sections():
            if isinstance(section, DynamicSection):
                for tag in section.iter_tags():
                    if tag.entry.d_tag == "DT_FLAGS":
                        flags = tag.entry.d_val
                    elif tag.entry.d_tag == "DT_FLAGS_1":
                        flags_1 = tag.entry.d_val
        stack = segments.get("PT_GNU_STACK")
        has = {
            "build ID": build_id,
            "PIE": elf["e_type"] == "ET_DYN",
            "RELRO": "PT_GNU_RELRO" in segments,
            "BIND_NOW": bool(flags & DF_BIND_NOW or flags_1 & DF_1_NOW),
            # Without the segment, the kernel gives some processors an
            # executable stack.
            "no executable stack": stack is not None and not stack["p_flags"] & PF_X,
        }
    return [name for name, present in has.items() if not present]


def main(paths):
    failed = False
    for path in paths:
        missing = lacks(path)
        if missing:
            print(f"{path} lacks: {', '.join(missing)}")
            failed = True
        else:
            print(f"{path}: build ID, PIE, RELRO, BIND_NOW, no executable stack")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
