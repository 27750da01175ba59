#!/usr/bin/env python3
"""Checks an archive with Python's zipfile: reads every entry back (CRC
included) and prints name, method, size and time, one entry a line."""
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        print("bad entry:", bad)
        sys.exit(1)
    for info in z.infolist():
        print("%s\t%d\t%d\t%04d-%02d-%02d %02d:%02d:%02d" % ((info.filename, info.compress_type, info.file_size) + info.date_time))
