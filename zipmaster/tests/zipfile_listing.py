#!/usr/bin/env python3
"""What Python's zipfile reads from archives, for the tests to compare with.

For each archive given: a line "ARCHIVE <ok|fail>", then per entry a line of
tab-separated fields:
  ENTRY raw-name-hex cp437-name-hex flag-bits host version file-size
        compress-size crc zip64
where raw-name is the name's stored bytes and cp437-name those bytes read as
code page 437 and written in UTF-8; zip64 is 1 when the entry's sizes came
from a Zip64 extra field.
"""
import struct
import sys
import zipfile


def stored_name(info):
    if info.flag_bits & 0x800:
        return info.orig_filename.encode("utf-8")
    return info.orig_filename.encode("cp437")


def has_zip64(extra):
    i = 0
    while i + 4 <= len(extra):
        tag, size = struct.unpack_from("<HH", extra, i)
        if tag == 1:
            return True
        i += 4 + size
    return False


for path in sys.argv[1:]:
    try:
        with zipfile.ZipFile(path) as z:
            infos = z.infolist()
    except Exception:
        print("ARCHIVE\tfail")
        continue
    print("ARCHIVE\tok")
    for info in infos:
        raw = stored_name(info)
        print("\t".join(["ENTRY", raw.hex(), raw.decode("cp437").encode("utf-8").hex(),
                         str(info.flag_bits), str(info.create_system), str(info.create_version),
                         str(info.file_size), str(info.compress_size), str(info.CRC),
                         "1" if has_zip64(info.extra) else "0"]))
