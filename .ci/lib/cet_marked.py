"""cet_marked.py FILE...: whether each x86 ELF file is marked for CET, both
indirect-branch tracking and the shadow stack, in its GNU property note (as
-fcf-protection=full marks an object, and as the linker keeps the marking
only where every input has it). Prints each file that is not; exits 1 if
one is not."""
import sys

from elftools.elf.elffile import ELFFile

IBT_AND_SHSTK = 0x3


def marked(path):
    with open(path, "rb") as stream:
        for section in ELFFile(stream).iter_sections():
            if section["sh_type"] != "SHT_NOTE":
                continue
            for note in section.iter_notes():
                if note["n_type"] != "NT_GNU_PROPERTY_TYPE_0":
                    continue
                for prop in note["n_desc"]:
                    if prop.pr_type == "GNU_PROPERTY_X86_FEATURE_1_AND":
                        return prop.pr_data & IBT_AND_SHSTK == IBT_AND_SHSTK
    return False


unmarked = [path for path in sys.argv[1:] if not marked(path)]
for path in unmarked:
    print(f"not marked for CET (IBT and SHSTK): {path}")
sys.exit(1 if unmarked else 0)
