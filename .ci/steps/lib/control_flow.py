"""control_flow.py [--require NAME] FILE...: the control-flow protections
that each ELF file carries, as the loader and the kernel read them: "cet"
where its GNU property note marks both indirect-branch tracking and the
shadow stack (x86: -fcf-protection=full marks an object, and the linker
keeps the mark only where every input has it), "bti" where it marks branch
target identification (ARM64, kept so too), "pac" where its code signs
return addresses (PACIASP, ARM64). Prints "FILE: NAME..." ("none" for
none) for each; with --require, prints only the files without NAME and
exits 1 if there is one."""
import sys

from elftools.elf.elffile import ELFFile

IBT_AND_SHSTK = 0x3
BTI = 0x1
X86_FEATURE_1_AND = 0xC0000002
AARCH64_FEATURE_1_AND = 0xC0000000
PACIASP = (0xD503233F).to_bytes(4, "little")


def property_type_and_bits(prop, little_endian):
    """pyelftools names the types it knows and reads their bits; for the
    others it gives the number and the bytes."""
    names = {"GNU_PROPERTY_X86_FEATURE_1_AND": X86_FEATURE_1_AND,
             "GNU_PROPERTY_AARCH64_FEATURE_1_AND": AARCH64_FEATURE_1_AND}
    bits = prop.pr_data
    if isinstance(bits, bytes):
        bits = int.from_bytes(bits[:4], "little" if little_endian else "big")
    return names.get(prop.pr_type, prop.pr_type), bits


def protections(path):
    found = []
    with open(path, "rb") as stream:
        elf = ELFFile(stream)
        for section in elf.iter_sections():
            if section["sh_type"] == "SHT_NOTE":
                for note in section.iter_notes():
                    if note["n_type"] != "NT_GNU_PROPERTY_TYPE_0":
                        continue
                    for prop in note["n_desc"]:
                        kind, bits = property_type_and_bits(prop, elf.little_endian)
                        if kind == X86_FEATURE_1_AND and bits & IBT_AND_SHSTK == IBT_AND_SHSTK:
                            found.append("cet")
                        elif kind == AARCH64_FEATURE_1_AND and bits & BTI:
                            found.append("bti")
            executable = section["sh_flags"] & 0x4  # SHF_EXECINSTR
            if elf["e_machine"] == "EM_AARCH64" and executable and section["sh_type"] == "SHT_PROGBITS":
                code = section.data()
                if any(code[i:i + 4] == PACIASP for i in range(0, len(code) - 3, 4)):
                    found.append("pac")
    return sorted(set(found))


def main(arguments):
    required = None
    if arguments[:1] == ["--require"]:
        required, arguments = arguments[1], arguments[2:]
    lacking = False
    for path in arguments:
        found = protections(path)
        if required is None:
            print(f"{path}: {' '.join(found) or 'none'}")
        elif required not in found:
            print(f"not marked for {required}: {path}")
            lacking = True
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
