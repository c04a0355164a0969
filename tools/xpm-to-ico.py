#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the program's icon as a Windows .ico file from its XPM, so that
the Windows window shows the icon the Qt window shows: xpm-to-ico.py IN OUT.
Takes the XPM the windows use (one character a pixel, colours as #RRGGBB
or None); the .ico holds that one image, 32 bits a pixel."""
import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, colours, chars = (int(v) for v in strings[0].split()[:4])
    if chars != 1:
        sys.exit(f"{path}: one character a pixel expected, not {chars}")
    palette = {}
    for line in strings[1:1 + colours]:
        key, value = line[0], line[1:].split()[-1]
        palette[key] = None if value.lower() == "none" else bytes.fromhex(value.lstrip("#"))
    rows = strings[1 + colours:1 + colours + height]
    return width, height, [[palette[c] for c in row[:width]] for row in rows]


def ico(width, height, pixels):
    # A bitmap without its file header, twice as high as the image (colours,
    # then the transparency mask), rows from the bottom up.
    colour = b"".join(
        b"".join(bytes((p[2], p[1], p[0], 255)) if p else bytes(4) for p in row) for row in reversed(pixels))
    mask_row = (width + 31) // 32 * 4
    mask = b""
    for row in reversed(pixels):
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (mask_row * 8 - 1 - x)
        mask += bits.to_bytes(mask_row, "big")
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                                                            len(image), 6 + 16)
    return directory + image


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: xpm-to-ico.py ICON.xpm ICON.ico")
    with open(sys.argv[2], "wb") as out:
        out.write(ico(*read_xpm(sys.argv[1])))
