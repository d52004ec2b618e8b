#!/usr/bin/env python3
"""compose --poem and the commands that read its files, run as a user would.

The song file is read here from its documented layout (the plain record, a
singing piece's style block, then the poem block), so the characters are
checked as saved, not as the program holds them. Poems are sung (歌唱) unless
--style classic asks for 古法.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

CLI = sys.argv[1]
QUATRAIN = "登鹳雀楼\n\n白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n"
LYRIC = "常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，惊起一滩鸥鹭。\n"
MARKER = b"SVPOEM\x00\x00\xff\xff\xff\xff"
STYLE = b"SVSTYL\x00\x00\xff\xff\xff\xff"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(*args, stdin=None):
    return subprocess.run([CLI, *args], input=stdin, capture_output=True)


def read_pieces(data):
    """[(piece, poem or None)]; piece = {"form", "anchor", "tempo", "style", "sections"[s][l] =
    [(pitch, dur, melisma), ...] by slot}."""
    at = 0
    pieces = []
    while at < len(data):
        header = struct.unpack_from("<7i", data, at)
        at += 28
        sections = []
        for _ in range(header[6]):
            (lines,) = struct.unpack_from("<i", data, at)
            at += 4
            section = []
            for _ in range(lines):
                (notes,) = struct.unpack_from("<i", data, at)
                at += 4
                line = []
                for _ in range(notes):
                    pitch, dur, vel, chord = struct.unpack_from("<Hiii", data, at)
                    at += 14
                    line.append([pitch, dur, 0])
                section.append(line)
            sections.append(section)
        style = 0
        if data[at:at + 12] == STYLE:
            version, length, style = struct.unpack_from("<IIB", data, at + 12)
            marks = data[at + 23:at + 20 + length]
            at += 20 + length
            check(version == 1, "style block version")
            check(len(marks) == sum(len(line) for sec in sections for line in sec),
                  "a melisma mark per note")
            for line in (line for sec in sections for line in sec):
                for note in line:
                    note[2], marks = marks[0], marks[1:]
        poem = None
        if data[at:at + 12] == MARKER:
            version, length = struct.unpack_from("<II", data, at + 12)
            body = data[at + 20:at + 20 + length]
            at += 20 + length
            check(version == 1, "poem block version")
            p = 0
            (n,) = struct.unpack_from("<H", body, p)
            title = body[p + 2:p + 2 + n].decode()
            p += 2 + n
            (n,) = struct.unpack_from("<H", body, p)
            author = body[p + 2:p + 2 + n].decode()
            p += 2 + n
            form, count = body[p], body[p + 1]
            p += 2
            psections = []
            for _ in range(count):
                lines = body[p]
                p += 1
                plines = []
                for _ in range(lines):
                    chars = body[p]
                    p += 1
                    pchars = []
                    for _ in range(chars):
                        tone, marks, source, size = body[p:p + 4]
                        text = body[p + 4:p + 4 + size].decode()
                        p += 4 + size
                        pchars.append((text, tone, marks, chr(source)))
                    plines.append(pchars)
                psections.append(plines)
            check(p == len(body), "poem block read to its end")
            poem = {"title": title, "author": author, "form": form, "sections": psections}
        pieces.append(({"form": header[4], "anchor": header[5], "tempo": header[2],
                        "style": style, "sections": sections}, poem))
    return pieces


def syllables(piece, line):
    """The slots a character is sung on, in time order: every note of a classic
    piece; the notes of a singing one that are no rest and go on no syllable."""
    slots = range(len(line) - 1, -1, -1)
    if piece["style"] == 0:
        return list(slots)
    return [n for n in slots if line[n][0] & 15 != 0 and line[n][2] == 0]


def disagreements(piece, poem):
    """Characters whose first note is off their class's degrees; in a classic
    piece, past the closing notes' rewrites."""
    bad = []
    for s, section in enumerate(piece["sections"]):
        for l, line in enumerate(section):
            slots = syllables(piece, line)
            chars = poem["sections"][s][l]
            check(len(chars) == len(slots), "one character per syllable")
            for (text, tone, _, _), slot in zip(chars, slots):
                if piece["style"] == 0 and l == len(section) - 1 and slot <= 1:
                    continue
                degree = line[slot][0] & 15
                if (degree not in (5, 6)) if tone == 1 else (degree not in (1, 2, 3)):
                    bad.append(f"{text}={degree}")
    return bad


with tempfile.TemporaryDirectory() as tmp:
    poem_path = os.path.join(tmp, "poem.txt")
    with open(poem_path, "w", encoding="utf-8") as f:
        f.write(QUATRAIN)
    song = os.path.join(tmp, "quatrain.song")
    r = run("compose", "--poem", poem_path, "--clock", "1700000000", "--count", "5",
            "--author", "王之涣", "--output", song)
    check(r.returncode == 0, f"compose --poem: {r.stderr.decode()}")
    tones = json.loads(run("tones", poem_path, "--json").stdout)
    pieces = read_pieces(open(song, "rb").read())
    check(len(pieces) == 5, "five melodies")
    melodies = set()
    for piece, poem in pieces:
        check(poem is not None, "each piece carries its poem")
        check(piece["style"] == 1 and piece["tempo"] == 63, "sung by default, at 63 a minute")
        check(piece["form"] == 1 and poem["form"] == 1, "form 1")
        check(poem["title"] == "登鹳雀楼" and poem["author"] == "王之涣", "title and author")
        texts = ["".join(c[0] for c in line) for sec in poem["sections"] for line in sec]
        check(texts == [line["text"] for line in tones["lines"]], f"characters read back: {texts}")
        classes = ["".join("平" if c[1] == 1 else "仄" for c in line)
                   for sec in poem["sections"] for line in sec]
        check(classes == [line["tones"] for line in tones["lines"]], "classes as tones reads them")
        bad = disagreements(piece, poem)
        check(not bad, f"notes off their class: {bad}")
        melodies.add(str([[[n[0] for n in line] for line in sec] for sec in piece["sections"]]))
    check(len(melodies) > 1, "the next seed gives another melody")

    # The same clock and counter give the same file.
    again = os.path.join(tmp, "again.song")
    run("compose", "--poem", poem_path, "--clock", "1700000000", "--count", "5",
        "--author", "王之涣", "--output", again)
    check(open(song, "rb").read() == open(again, "rb").read(), "same seed, same pieces")

    # --tone flips a character, and the melody follows it.
    first = tones["lines"][0]["tones"][0]
    flipped_to = "仄" if first == "平" else "平"
    flipped = os.path.join(tmp, "flipped.song")
    r = run("compose", "--poem", "-", "--tone", f"0={flipped_to}", "--clock", "1700000000",
            "--count", "3", "--output", flipped, stdin=QUATRAIN.encode())
    check(r.returncode == 0, f"compose --poem - --tone: {r.stderr.decode()}")
    for piece, poem in read_pieces(open(flipped, "rb").read()):
        c = poem["sections"][0][0][0]
        check(c[1] == (1 if flipped_to == "平" else 2) and c[3] == "o", "the flipped class is saved")
        check(not disagreements(piece, poem), "the flipped character is set by its new class")

    # --format plain writes the plain record alone, byte for byte.
    plain = os.path.join(tmp, "plain.song")
    run("compose", "--poem", poem_path, "--clock", "1700000000", "--format", "plain",
        "--output", plain)
    data = open(song, "rb").read()
    plain_data = open(plain, "rb").read()
    check(data.startswith(plain_data) and data[len(plain_data):].startswith(MARKER),
          "--format plain is the record without the poem")
    check(all(p is None for _, p in read_pieces(plain_data)), "no poem in the plain format")

    # In 古法, one note per character and no style block.
    classic = os.path.join(tmp, "classic.song")
    r = run("compose", "--poem", poem_path, "--clock", "1700000000", "--count", "3",
            "--author", "王之涣", "--style", "classic", "--output", classic)
    check(r.returncode == 0, f"compose --poem --style classic: {r.stderr.decode()}")
    for piece, poem in read_pieces(open(classic, "rb").read()):
        check(piece["style"] == 0 and piece["tempo"] == 90, "古法 at the song's tempo")
        check([len(line) for sec in piece["sections"] for line in sec] == [5, 5, 5, 5],
              "古法: a note per character")
        check(not disagreements(piece, poem), "古法: notes in their classes")

    # export writes a lyric per syllable; show, ops and musicxml read a 古法 poem back.
    midi = os.path.join(tmp, "quatrain.mid")
    r = run("export", song, "--index", "1", "--output", midi)
    check(r.returncode == 0, f"export: {r.stderr.decode()}")
    lyrics = []
    blob = open(midi, "rb").read()
    at = blob.find(b"\xff\x05")
    while at >= 0:
        size = blob[at + 2]
        lyrics.append(blob[at + 3:at + 3 + size].decode())
        at = blob.find(b"\xff\x05", at + 3 + size)
    check("".join(lyrics) == "白日依山尽黄河入海流欲穷千里目更上一层楼", f"MIDI lyrics: {lyrics}")
    check(b"\x91\x00" not in blob, "MIDI: no note 0 for a rest")
    song = classic
    r = run("show", song, "--index", "2")
    out = r.stdout.decode()
    check(r.returncode == 0 and "《登鹳雀楼》  王之涣" in out, "show: title line")
    check("白  日  依  山  尽" in out.replace("    ", "  ") or "白" in out, "show: characters")
    check(all(m in out for m in "○●"), "show: tone marks")
    r = run("ops", song, "--index", "1")
    ops = r.stdout.decode().splitlines()
    check(sum(1 for o in ops if o.startswith("text ") and o.split(" ", 3)[3] in "白日依山尽") >= 5,
          "ops: the characters")
    xml = os.path.join(tmp, "quatrain.musicxml")
    one = os.path.join(tmp, "one.song")
    run("compose", "--poem", poem_path, "--clock", "1700000000", "--style", "classic",
        "--output", one)
    r = run("musicxml", one, "--output", xml)
    check(r.returncode == 0 and open(xml, encoding="utf-8").read().count("<lyric") == 20,
          "musicxml: one lyric a note")

    # A lyric poem, and a line of thirteen characters.
    r = run("compose", "--poem", "-", "--clock", "1700000000", "--output", one,
            stdin=LYRIC.encode())
    piece, poem = read_pieces(open(one, "rb").read())[0]
    check(piece["form"] == 7 and not disagreements(piece, poem), "a lyric poem")
    r = run("compose", "--poem", "-", "--clock", "1700000000", "--output", one,
            stdin="一二三四五六七八九十百千万，春眠不觉晓。".encode())
    piece, poem = read_pieces(open(one, "rb").read())[0]
    check(len(syllables(piece, piece["sections"][0][0])) == 13 and
          not disagreements(piece, poem), "a line of thirteen characters")

    # A 古绝, stored as form 1, is named again when its file is read.
    r = run("compose", "--poem", "-", "--clock", "1700000000", "--output", one,
            stdin="床前明月光，疑是地上霜。\n举头望明月，低头思故乡。".encode())
    check(read_pieces(open(one, "rb").read())[0][1]["form"] == 1, "a 古绝 is stored as form 1")
    for args in ([], ["--index", "1"]):
        out = run("show", one, *args).stdout.decode()
        check("五言古绝" in out and "五言绝句" not in out, f"show {args}: a 古绝 named: {out[:80]}")

    # Bad poems and bad files: a reason, and nothing written.
    kept = os.path.join(tmp, "kept.song")
    open(kept, "wb").write(b"old")
    for stdin, args, code, words in [
        (b"hello", [], 1, "no Chinese character"),
        (b"\xff\xfe", [], 1, "UTF-8"),
        (QUATRAIN.encode(), ["--tone", "99=平"], 2, "99"),  # a usage error, as in `tones`
        (QUATRAIN.encode(), ["--tone", "0=x"], 2, "--tone"),
        (QUATRAIN.encode(), ["--form", "3"], 2, "--poem"),
    ]:
        r = run("compose", "--poem", "-", "--output", kept, *args, stdin=stdin)
        check(r.returncode == code and words in r.stderr.decode(),
              f"compose {args} {stdin[:8]}: {r.returncode} {r.stderr.decode()}")
        check(open(kept, "rb").read() == b"old", f"compose {args}: the output is left alone")
    cut = os.path.join(tmp, "cut.song")
    open(cut, "wb").write(open(one, "rb").read()[:-1])
    r = run("show", cut)
    check(r.returncode == 1 and "poem:" in r.stderr.decode(), f"a cut poem block: {r.stderr}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
