#!/usr/bin/env python3
"""Makes ../glancerly/glanc.tip from tips.txt.

glanc.tip holds the texts of all tips one after the other, then one little-endian 32-bit word
per tip (the distance from the start of the tip to the start of this table), then the number
of tips and the tag 1940.
"""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.join(here, "tips.txt")
target = os.path.join(here, "..", "glancerly", "glanc.tip")

tips, lines = [], []
for line in open(source, encoding="utf-8").read().splitlines() + [""]:
    if line.startswith("#"):
        continue
    if line.strip():
        lines.append(line.strip())
    elif lines:
        tips.append(" ".join(lines).encode("utf-8"))
        lines = []

texts = b"".join(tips)
table, start = b"", 0
for tip in tips:
    table += struct.pack("<I", len(texts) - start)
    start += len(tip)
with open(target, "wb") as out:
    out.write(texts + table + struct.pack("<II", len(tips), 1940))
print(f"{target}: {len(tips)} tips", file=sys.stderr)
