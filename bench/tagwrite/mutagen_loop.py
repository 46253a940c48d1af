#!/usr/bin/env python3
"""Writes six ID3 fields into each file with mutagen, in place, the way a
careful Python tagger would; prints the seconds the loop took.

    mutagen_loop.py <fsync|nosync> <v1|nov1> <file>...

With fsync every file is flushed to disk after its save."""
import os
import sys
import time

try:
    from mutagen.id3 import ID3, TALB, TCON, TIT2, TPE1, TRCK, TYER
except ImportError:
    print("mutagen not installed")
    sys.exit(3)

flush = sys.argv[1] == "fsync"
v1 = 2 if sys.argv[2] == "v1" else 0
files = sys.argv[3:]

start = time.perf_counter()
for i, path in enumerate(files):
    tags = ID3(path)
    tags.setall("TPE1", [TPE1(encoding=3, text="Mutagen Artist %d" % (i % 40))])
    tags.setall("TALB", [TALB(encoding=3, text="Mutagen Album %d" % (i % 20))])
    tags.setall("TIT2", [TIT2(encoding=3, text="Mutagen Title %d" % i)])
    tags.setall("TRCK", [TRCK(encoding=3, text=str(i % 20 + 1))])
    tags.setall("TCON", [TCON(encoding=3, text="Blues")])
    tags.setall("TYER", [TYER(encoding=3, text="1987")])
    tags.save(path, v1=v1, v2_version=3)
    if flush:
        with open(path, "rb+") as f:
            os.fsync(f.fileno())
print("%.6f" % (time.perf_counter() - start))
