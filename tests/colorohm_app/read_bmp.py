#!/usr/bin/env python3
"""Reads a Windows bitmap file on its own and prints its header and the pixels asked for.

usage: read_bmp.py FILE X,Y [X,Y...]   (x, y from the top-left corner)
prints: offset width height bpp filesize imagesize colours, then one RRGGBB per point
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
assert data[:2] == b"BM"
size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
hsize, width, height, planes, bpp, compression, imagesize, _, _, used, _ = struct.unpack_from(
    "<IiiHHIIiiII", data, 14)
colours = (1 << bpp) if bpp <= 8 else 0
print(offset, width, height, bpp, size, imagesize, colours, len(data))
stride = ((bpp * width + 31) // 32) * 4
for point in sys.argv[2:]:
    x, y = (int(v) for v in point.split(","))
    row = offset + (height - 1 - y) * stride
    if bpp in (24, 32):
        b, g, r = data[row + x * bpp // 8: row + x * bpp // 8 + 3]
    else:
        raise SystemExit("depth not read here")
    print("%02X%02X%02X" % (r, g, b))
