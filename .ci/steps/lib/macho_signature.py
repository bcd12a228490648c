#!/usr/bin/env python3
"""Checks the code signature of a 64-bit Mach-O program, as macOS does for
each page it loads: every page up to the signature's code limit must hash to
the value its code directory holds. Prints what it found; fails when a page
does not match, or when REQUIRED is given and there is no signature (macOS on
Apple silicon runs no unsigned program).

usage: macho_signature.py PROGRAM [required]
"""
import hashlib
import struct
import sys

LC_CODE_SIGNATURE = 0x1D
CODE_DIRECTORY = 0xFADE0C02
SUPER_BLOB = 0xFADE0CC0
HASHES = {1: hashlib.sha1, 2: hashlib.sha256}


def main(path, required):
    data = open(path, "rb").read()
    magic, _, _, _, ncmds, _, _, _ = struct.unpack_from("<IiiIIIII", data, 0)
    if magic != 0xFEEDFACF:
        sys.exit(f"{path}: not a 64-bit little-endian Mach-O program")
    offset, start = 32, None  # start: where the signature is in the file
    for _ in range(ncmds):
        command, size = struct.unpack_from("<II", data, offset)
        if command == LC_CODE_SIGNATURE:
            start = struct.unpack_from("<I", data, offset + 8)[0]
        offset += size
    if start is None:
        if required:
            sys.exit(f"{path}: no code signature")
        print(f"{path}: no code signature (none needed)")
        return
    blob_magic, _, count = struct.unpack_from(">III", data, start)
    if blob_magic != SUPER_BLOB:
        sys.exit(f"{path}: the signature is not a signature blob")
    directories = 0
    for index in range(count):
        _, blob = struct.unpack_from(">II", data, start + 12 + 8 * index)
        cd = start + blob
        if struct.unpack_from(">I", data, cd)[0] != CODE_DIRECTORY:
            continue
        (hash_offset, _, _, slots, limit, hash_size, hash_type, _,
         page_log) = struct.unpack_from(">IIIIIBBBB", data, cd + 16)
        page = 1 << page_log
        for slot in range(slots):
            chunk = data[slot * page:min((slot + 1) * page, limit)]
            held = data[cd + hash_offset + slot * hash_size:][:hash_size]
            if HASHES[hash_type](chunk).digest()[:hash_size] != held:
                sys.exit(f"{path}: page {slot} does not match its signature")
        directories += 1
        print(f"{path}: signature matches all {slots} pages of {page} bytes")
    if directories == 0:
        sys.exit(f"{path}: the signature has no code directory")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(sys.argv[1], len(sys.argv) == 3 and sys.argv[2] == "required")
