#!/usr/bin/env python3
"""Draws the toolbar pictures and the application icon as PNG files.

Run from anywhere: python3 resources/make_images.py
The PNGs are committed; run this again only after changing a picture.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A small fixed palette, as a 16-colour toolbar bitmap would have.
PALETTE = {
    ".": None,
    "k": (0, 0, 0),
    "w": (255, 255, 255),
    "g": (192, 192, 192),
    "d": (128, 128, 128),
    "y": (255, 255, 0),
    "o": (128, 128, 0),
    "b": (0, 0, 255),
    "n": (0, 0, 128),
    "r": (255, 0, 0),
    "m": (128, 0, 0),
    "c": (0, 128, 128),
    "G": (0, 128, 0),
}

# Toolbar pictures, 16 x 15 pixels, in the order of the toolbar.
TOOLBAR = {
    "new": [
        "..kkkkkkkk......",
        "..kwwwwwwkk.....",
        "..kwwwwwwkwk....",
        "..kwwwwwwkwwk...",
        "..kwwwwwwkkkkk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kwwwwwwwwwwk..",
        "..kkkkkkkkkkkk..",
        "................",
    ],
    "open": [
        "................",
        "...........kkk..",
        "..........k...k.",
        "...............k",
        ".kkkkk.......kkk",
        "kyyyyyk.........",
        "kywywykkkkkkk...",
        "kwywywywywywk...",
        "kywywykkkkkkkkkk",
        "kwywykoooooooook",
        "kywykoooooooook.",
        "kwykoooooooook..",
        "kykoooooooook...",
        "kkkkkkkkkkkk....",
        "................",
    ],
    "save": [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kckwwwwwwwwkck.",
        ".kckwwwwwwwwkck.",
        ".kckwwwwwwwwkck.",
        ".kckwwwwwwwwkck.",
        ".kckwwwwwwwwkck.",
        ".kcckkkkkkkkcck.",
        ".kccccccccccccck",
        ".kcckkkkkkkkkcck",
        ".kcckkkkkkggkcck",
        ".kcckkkkkkggkcck",
        ".kcckkkkkkggkcck",
        ".kkkkkkkkkkkkkkk",
        "................",
    ],
    "cut": [
        "................",
        "....k.....k.....",
        "....k.....k.....",
        "....k.....k.....",
        "....kk...kk.....",
        ".....k...k......",
        ".....kk.kk......",
        "......kkk.......",
        ".......k........",
        "......nkn.......",
        "...nnnn.nnnn....",
        "..n...n.n...n...",
        "..n...n.n...n...",
        "..n...n.n...n...",
        "...nnn...nnn....",
    ],
    "copy": [
        "kkkkkkk.........",
        "kwwwwwkk........",
        "kwkkkwkwk.......",
        "kwwwwwkkkk......",
        "kwkkkkkkkkkkk...",
        "kwwwwwkwwwwwkk..",
        "kwkkkkkwkkkwkwk.",
        "kwwwwwkwwwwwkkkk",
        "kwkkkkkwkkkkkkwk",
        "kwwwwwkwwwwwwwwk",
        "kkkkkkkwkkkkkkwk",
        "......kwwwwwwwwk",
        "......kwkkkkkkwk",
        "......kwwwwwwwwk",
        "......kkkkkkkkkk",
    ],
    "paste": [
        ".....kkkk.......",
        ".kkkkkyykkkkk...",
        "kooookkkkooook..",
        "kookwwwwwwkook..",
        "kookkkkkkkkook..",
        "kooooooooooook..",
        "kooookkkkkkkkk..",
        "kooookwwwwwkwk..",
        "kooookwkkkwkwwk.",
        "kooookwwwwwkkkkk",
        "kooookwkkkkkkkwk",
        "kooookwwwwwwwwwk",
        "kooookwkkkkkkkwk",
        ".kkkkkwwwwwwwwwk",
        "......kkkkkkkkkk",
    ],
    "print": [
        "................",
        "....kkkkkkkkk...",
        "....kwwwwwwwk...",
        "....kwkkkkkwk...",
        "....kwwwwwwwk...",
        "..kkkkkkkkkkkkk.",
        ".kggggggggggggkk",
        ".kggggggggggyygk",
        ".kddddddddddddgk",
        ".kkkkkkkkkkkkkkk",
        ".kgkwwwwwwwwwkgk",
        ".kkkwkkkkkkkwkkk",
        "....kwwwwwwwwk..",
        "....kkkkkkkkkk..",
        "................",
    ],
    "about": [
        "................",
        ".....nnnnnn.....",
        "...nnwwwwwwnn...",
        "..nwwwwbbwwwwn..",
        "..nwwwwbbwwwwn..",
        ".nwwwwwwwwwwwwn.",
        ".nwwwwbbbwwwwwn.",
        ".nwwwwwbbwwwwwn.",
        ".nwwwwwbbwwwwwn.",
        ".nwwwwwbbwwwwwn.",
        "..nwwwwbbwwwwn..",
        "..nwwwbbbbwwwn..",
        "...nnwwwwwwnn...",
        ".....nnnnnn.....",
        "................",
    ],
}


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


def toolbar_picture(name, art):
    rows = []
    for line in art:
        assert len(line) == 16, (name, line)
        row = []
        for ch in line:
            colour = PALETTE[ch]
            row += [0, 0, 0, 0] if colour is None else [*colour, 255]
        rows.append(row)
    assert len(rows) == 15, name
    write_png(os.path.join(HERE, "toolbar", name + ".png"), 16, 15, rows)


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
    os.makedirs(os.path.join(HERE, "toolbar"), exist_ok=True)
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    for name, art in TOOLBAR.items():
        toolbar_picture(name, art)
    for size in (16, 24, 32, 48, 64, 128, 256):
        icon(size)


if __name__ == "__main__":
    main()
