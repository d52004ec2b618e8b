#!/usr/bin/env python3
"""Stand-alone model of the notation drawing operations of a song file.

It reads a song file (flat little-endian binary: seven int32 header fields,
then sections of lines of 14-byte note records) and produces the text that
`sonvale-cli ops FILE [--image] [--piece-number N]` prints:

    rect X1 Y1 X2 Y2      (image drawing only, first)
    text X Y STRING
    line X1 Y1 X2 Y2
    extents EXTENTX EXTENTY   (last line; extents after the on-screen drawing)

Usage as a program:

    independent_ops.py FILE [--image] [--piece-number N]

prints the expected operations, or exits 1 when the file is malformed.
"""

import struct
import sys

MAX_SECTIONS = 16
MAX_LINES = 4
MAX_NOTES = 13

# How many notes one drawing draws at most: a note is drawn while the count of
# notes already drawn is at most 1024.
NOTE_DRAW_LIMIT = 1024

SCREEN_KEYS = [
    "【1=C  ", "【1=#C  ", "【1=D  ", "【1=#D  ", "【1=E  ", "【1=F  ",
    "【1=#F  ", "【1=G  ", "【1=#G  ", "【1=A  ", "【1=#A  ", "【1=B  ",
]
IMAGE_KEYS = [
    "1=C  ", "1=#C  ", "1=D  ", "1=#D  ", "1=E  ", "1=F  ",
    "1=#F  ", "1=G  ", "1=#G  ", "1=A  ", "1=#A  ", "1=B  ",
]
FORMS = {
    0: "随机  ", 1: "五言绝句  ", 2: "七言绝句  ", 3: "五言律诗  ",
    4: "七言律诗  ", 5: "五言古体  ", 6: "七言古体  ", 7: "长短句  ",
}
RHYTHMS = {0: "随机 ", 2: "超短节奏  ", 4: "短节奏  ", 8: "长节奏  "}


class MalformedSong(Exception):
    pass


class Song:
    """The parts of the song record that the drawing reads."""

    def __init__(self):
        self.piece_number = 0
        self.key_offset = 0
        self.mode = 0
        self.tempo = 90
        self.note_unit = 4
        self.form = 7
        self.anchor_degree = 0
        # sections[s] = list of lines; line = list of (pitch_u16, duration,
        # velocity, chord) indexed by slot (slot 0 = last note to sound).
        self.sections = []


def parse_song(data):
    """Parse song file bytes; raise MalformedSong for a file to refuse."""
    pos = 0

    def take(fmt):
        nonlocal pos
        size = struct.calcsize(fmt)
        if pos + size > len(data):
            raise MalformedSong("truncated at byte %d" % pos)
        value = struct.unpack_from(fmt, data, pos)
        pos += size
        return value

    song = Song()
    (song.key_offset, song.mode, song.tempo, song.note_unit, song.form,
     song.anchor_degree, section_count) = take("<7i")
    if song.tempo < 1:
        raise MalformedSong("tempo below 1")
    if section_count < 0 or section_count > MAX_SECTIONS:
        raise MalformedSong("bad section count")
    for _ in range(section_count):
        (line_count,) = take("<i")
        if line_count < 0 or line_count > MAX_LINES:
            raise MalformedSong("bad line count")
        lines = []
        for _ in range(line_count):
            (note_count,) = take("<i")
            if note_count < 0 or note_count > MAX_NOTES:
                raise MalformedSong("bad note count")
            notes = []
            for _ in range(note_count):
                pitch, duration, velocity, chord = take("<Hiii")
                if duration < 0:
                    raise MalformedSong("negative duration")
                notes.append((pitch, duration, velocity, chord))
            lines.append(notes)
        song.sections.append(lines)
    if pos != len(data):
        raise MalformedSong("trailing bytes")
    return song


def split_pitch(pitch_u16):
    """Return (degree, octave) with octave None when the pitch has none."""
    signed = pitch_u16 - 0x10000 if pitch_u16 & 0x8000 else pitch_u16
    degree = signed & 0xF
    octave = signed >> 4  # arithmetic shift keeps the sign
    if octave not in (-1, 0, 1):
        octave = None
    return degree, octave


def trunc_div(a, b):
    """Integer division truncating towards zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def dash_count(duration, note_unit):
    if note_unit == 0:
        return 0  # no unit: no dashes
    k = trunc_div(duration, note_unit)
    return max(k - 1, 0)


class Drawing:
    def __init__(self):
        self.ops = []
        self.extent_x = 0
        self.extent_y = 0

    def text(self, x, y, s):
        self.ops.append("text %d %d %s" % (x, y, s))

    def line(self, x1, y1, x2, y2):
        self.ops.append("line %d %d %d %d" % (x1, y1, x2, y2))

    def rect(self, x1, y1, x2, y2):
        self.ops.append("rect %d %d %d %d" % (x1, y1, x2, y2))


def draw_note(d, x, y, pitch, duration, note_unit):
    degree, octave = split_pitch(pitch)
    ch = str(degree)[0]
    if octave == 0:
        d.text(x, y - 50, ch)
    elif octave == 1:
        d.text(x + 3, y - 80, ".")
        d.text(x, y - 50, ch)
    elif octave == -1:
        d.text(x + 3, y - 40, ".")
        d.text(x, y - 50, ch)
    if duration == 2:
        d.line(x, y, x + 8, y)
        x -= 18
    for _ in range(dash_count(duration, note_unit)):
        x += 36
        d.text(x, y - 50, "-")
    return x + 36


def draw_rows(d, song, track_extents):
    drawn = 0
    for s, lines in enumerate(song.sections):
        y = 200 + 120 * s
        d.line(50, y - 60, 50, y - 10)
        x = 68
        for notes in lines:
            for n in range(len(notes) - 1, -1, -1):
                if drawn > NOTE_DRAW_LIMIT:
                    break
                pitch, duration, _, _ = notes[n]
                x = draw_note(d, x, y, pitch, duration, song.note_unit)
                drawn += 1
            d.line(x, y - 60, x, y - 10)
            x += 18
            if track_extents:
                if x > d.extent_x:
                    d.extent_x = x
                if y - 50 > d.extent_y:
                    d.extent_y = y - 50


def screen_header(song):
    h = ""
    if 0 <= song.key_offset < 12:
        h += SCREEN_KEYS[song.key_offset]
    h += FORMS.get(song.form, "")
    h += RHYTHMS.get(song.note_unit, "")
    h += "%d拍/分钟】" % song.tempo
    return h


def draw_screen(song):
    d = Drawing()
    d.text(500, 50, screen_header(song))
    d.text(100, 50, "自动作曲第%d首" % song.piece_number)
    draw_rows(d, song, True)
    return d


def draw_image(song, extent_x, extent_y):
    d = Drawing()
    d.rect(0, 0, extent_x + 36, extent_y + 120)
    header = IMAGE_KEYS[song.key_offset] if 0 <= song.key_offset < 12 else ""
    d.text(550, 50, header)
    d.text(50, 50, "【吟律坊】自动作曲第%d首" % song.piece_number)
    draw_rows(d, song, False)
    return d


def expected_ops(data, image=False, piece_number=0):
    """Expected output lines of `ops`, or None when the file is refused."""
    try:
        song = parse_song(data)
    except MalformedSong:
        return None
    song.piece_number = piece_number
    screen = draw_screen(song)
    ops = draw_image(song, screen.extent_x, screen.extent_y).ops if image else screen.ops
    return ops + ["extents %d %d" % (screen.extent_x, screen.extent_y)]


def main(argv):
    args = argv[1:]
    image = False
    piece = 0
    path = None
    i = 0
    while i < len(args):
        if args[i] == "--image":
            image = True
        elif args[i] == "--piece-number":
            i += 1
            piece = int(args[i])
        else:
            path = args[i]
        i += 1
    if path is None:
        print("usage: independent_ops.py FILE [--image] [--piece-number N]", file=sys.stderr)
        return 2
    with open(path, "rb") as f:
        data = f.read()
    ops = expected_ops(data, image, piece)
    if ops is None:
        print("malformed song file", file=sys.stderr)
        return 1
    sys.stdout.write("".join(op + "\n" for op in ops))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
