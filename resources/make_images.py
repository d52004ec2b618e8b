#!/usr/bin/env python3
"""Draws the application icon as PNG files, for the fixed-size icon folders.

Run from anywhere: python3 resources/make_images.py
The PNGs are committed; run this again only after changing a picture.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

def write_png(path, width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def icon(size):
    """A red seal with a white eighth note, anti-aliased by supersampling."""
    samples = 4

    def inside_note(u, v):
        # u, v in 0..1 over the icon.
        head = ((u - 0.42) / 0.17) ** 2 + ((v - 0.70) / 0.12) ** 2 <= 1.0
        stem = 0.545 <= u <= 0.61 and 0.20 <= v <= 0.70
        flag = 0.545 <= u <= 0.80 and 0.20 <= v <= 0.20 + 0.12 * (1 - (u - 0.545) / 0.255) + 0.06
        return head or stem or flag

    def inside_seal(u, v):
        radius = 0.18
        cx = min(max(u, radius + 0.04), 0.96 - radius)
        cy = min(max(v, radius + 0.04), 0.96 - radius)
        return (u - cx) ** 2 + (v - cy) ** 2 <= radius**2

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            seal = note = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    if inside_seal(u, v):
                        seal += 1
                        if inside_note(u, v):
                            note += 1
            total = samples * samples
            alpha = seal / total
            if seal == 0:
                row += [0, 0, 0, 0]
                continue
            white = note / seal
            red = (196, 30, 38)
            colour = [round(c * (1 - white) + 255 * white) for c in red]
            row += [*colour, round(255 * alpha)]
        rows.append(row)
    write_png(os.path.join(HERE, "icons", "sonvale-%d.png" % size), size, size, rows)


def main():
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    for size in (16, 24, 32, 48, 64, 128, 256):
        icon(size)


if __name__ == "__main__":
    main()
