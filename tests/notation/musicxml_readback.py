#!/usr/bin/env python3
"""Reads `sonvale-cli musicxml` output back and compares it note for note with
the song file it came from: composed pieces of every form in both styles, and a
hand-made piece with odd lengths, octave marks, rests, every degree and a flat
key; a singing piece's bars, pickup, ties and slurs; and a poem's title and
poet and the instrument's name, program and channel.

Usage: musicxml_readback.py SONVALE_CLI
"""
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from fractions import Fraction
from pathlib import Path

SCALE = [0, 2, 4, 5, 7, 9, 11]
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
KINDS = ["major", "minor", "minor", "major", "major", "minor", "diminished"]
TYPES = {"maxima": 32, "long": 16, "breve": 8, "whole": 4, "half": 2, "quarter": 1,
         "eighth": Fraction(1, 2), "16th": Fraction(1, 4), "32nd": Fraction(1, 8),
         "64th": Fraction(1, 16), "128th": Fraction(1, 32), "256th": Fraction(1, 64),
         "512th": Fraction(1, 128), "1024th": Fraction(1, 256)}


STYLE_MARKER = b"SVSTYL\x00\x00\xff\xff\xff\xff"


def read_song(path, blocks=False):
    """The song file: header, then per line its notes from slot 0 up, and a
    singing piece's style block; with `blocks`, a poem block after them is
    left unread."""
    data = Path(path).read_bytes()
    pos = 0

    def i32():
        nonlocal pos
        (v,) = struct.unpack_from("<i", data, pos)
        pos += 4
        return v

    song = {k: i32() for k in ("key", "mode", "tempo", "unit", "form", "anchor", "sections")}
    song["lines"] = []
    stored = []  # every note in the record's order
    for _ in range(song["sections"]):
        for _ in range(i32()):
            slots = []
            for _ in range(i32()):
                (pitch,) = struct.unpack_from("<h", data, pos)
                pos += 2
                slots.append({"pitch": pitch, "duration": i32(), "velocity": i32(), "chord": i32(),
                              "melisma": False})
            stored += slots
            song["lines"].append(list(reversed(slots)))  # in the order heard
    song["singing"] = data[pos:pos + len(STYLE_MARKER)] == STYLE_MARKER
    if song["singing"]:
        pos += len(STYLE_MARKER) + 8
        song["beats"], song["pickup"] = data[pos + 1], data[pos + 2]
        for i, note in enumerate(stored):
            note["melisma"] = data[pos + 3 + i] == 1
        pos += 3 + len(stored)
    assert blocks or pos == len(data), "trailing bytes in song file"
    return song


def expected_midi(song, pitch):
    degree, octave = pitch & 0xF, pitch >> 4
    if not 1 <= degree <= 7 or not -1 <= octave <= 1:
        return None  # shows no singable digit: a rest
    midi = 60 + song["key"] + SCALE[degree - 1] + 12 * octave
    return midi if 0 <= midi <= 127 else None


def check_singing(song, out, name):
    """Notes in the order heard, each the length it is sung (a unit is a
    sixteenth); bars of the metre after a pickup; a slur over each melisma."""
    facts = []
    fifths, tempo, measures = read_score(out, facts)
    assert (fifths * 7) % 12 == song["key"] % 12, f"fifths {fifths} is not key {song['key']}"
    assert tempo == song["tempo"], f"metronome {tempo}, the piece plays at {song['tempo']}"
    heard = [note for line in song["lines"] for note in line]
    read = [note for measure in measures for note in measure]
    assert len(read) == len(heard), f"{len(read)} notes, expected {len(heard)}"
    for i, (slot, note) in enumerate(zip(heard, read)):
        where = f"{name} note {i + 1}"
        harmony, midi, quarters, _ = note
        assert midi == expected_midi(song, slot["pitch"]), f"{where}: pitch {midi}"
        assert quarters == Fraction(slot["duration"], 4), f"{where}: length {quarters}"
        if slot["chord"] > 0:
            assert harmony == ((song["key"] + SCALE[slot["chord"] - 1]) % 12,
                               KINDS[slot["chord"] - 1]), f"{where}: harmony {harmony}"
    bar = Fraction(song["beats"])
    pickup = Fraction(song["pickup"], 4)
    assert facts[0]["time"] == bar, f"time {facts[0]['time']}"
    assert sum(1 for f in facts if f["time"] is not None) == 1, "one time signature"
    assert (facts[0]["implicit"] == "yes") == (pickup > 0)
    lengths = [f["length"] for f in facts]
    inner = lengths[1:-1] if pickup > 0 else lengths[:-1]
    assert all(length == bar for length in inner), f"bars {lengths}"
    if pickup > 0:
        assert lengths[0] == pickup and lengths[-1] == bar - pickup, f"pickup bars {lengths}"
    groups = sum(1 for previous, note in zip(heard, heard[1:])
                 if note["melisma"] and not previous["melisma"])
    starts = sum(f["slurs"][0] for f in facts)
    assert starts == groups == sum(f["slurs"][1] for f in facts), f"{starts} slurs, {groups} melismas"


def read_metadata(path):
    """Title, creators by type, and the part's name, MIDI program and channel."""
    root = ET.parse(path).getroot()
    part = root.find("part-list/score-part")
    return {
        "title": root.findtext("movement-title"),
        "creators": {c.get("type"): c.text for c in root.findall("identification/creator")},
        "part": part.findtext("part-name"),
        "program": part.findtext("midi-instrument/midi-program"),
        "channel": part.findtext("midi-instrument/midi-channel"),
    }


def read_score(path, facts=None):
    """Measures of (harmony-or-None, midi-or-None, quarters, grace) with ties
    joined, even over a bar line (into the measure where the note starts);
    `facts`, when given, gets per measure its number, whether it is implicit,
    its length and its slurs' starts and stops."""
    root = ET.parse(path).getroot()
    assert root.tag == "score-partwise" and root.get("version") == "4.0"
    for time in root.iter("time"):
        assert time.get("print-object") != "no", "a hidden time signature"
    parts = root.findall("part")
    assert len(parts) == 1, "one part for the melody"
    divisions = None
    fifths = None
    measures = []
    tempo = None
    last = None  # the note a tie goes on from
    for measure in parts[0].findall("measure"):
        notes = []
        length = Fraction(0)
        pending_harmony = None
        measure_time = None
        for element in measure:
            if element.tag == "attributes":
                if element.find("divisions") is not None:
                    divisions = int(element.findtext("divisions"))
                if element.find("key") is not None:
                    fifths = int(element.findtext("key/fifths"))
                time = element.find("time")
                if time is not None:
                    measure_time = ("free" if time.find("senza-misura") is not None else
                                    Fraction(4 * int(time.findtext("beats")),
                                             int(time.findtext("beat-type"))))
            elif element.tag == "direction":
                per_minute = element.findtext("direction-type/metronome/per-minute")
                if per_minute is not None:
                    tempo = float(per_minute)
            elif element.tag == "harmony":
                step = element.findtext("root/root-step")
                alter = int(element.findtext("root/root-alter") or 0)
                pending_harmony = ((STEPS[step] + alter) % 12, element.findtext("kind"))
            elif element.tag == "note":
                pitch = element.find("pitch")
                midi = None
                if pitch is not None:
                    midi = (STEPS[pitch.findtext("step")] + int(pitch.findtext("alter") or 0)
                            + 12 * (int(pitch.findtext("octave")) + 1))
                else:
                    assert element.find("rest") is not None
                grace = element.find("grace") is not None
                quarters = Fraction(0) if grace else Fraction(int(element.findtext("duration")),
                                                              divisions)
                kind = element.findtext("type")
                if kind is not None and not grace:
                    value = Fraction(TYPES[kind]) * (2 - Fraction(1, 2 ** len(element.findall("dot"))))
                    assert value == quarters, f"type {kind} does not match length {quarters}"
                length += quarters
                ties = {t.get("type") for t in element.findall("tie")}
                if "stop" in ties:
                    held, index = last
                    previous = held[index]
                    assert previous[1] == midi, "a tie joins equal pitches"
                    held[index] = (previous[0], midi, previous[2] + quarters, False)
                else:
                    notes.append((pending_harmony, midi, quarters, grace))
                    last = (notes, len(notes) - 1)
                    pending_harmony = None
        assert pending_harmony is None, "a chord symbol with no note after it"
        if measure_time not in (None, "free") and notes and measure.get("implicit") != "yes":
            assert length == measure_time, "measure length differs from its time"
        if facts is not None:
            slurs = [slur.get("type") for slur in measure.iter("slur")]
            facts.append({"number": measure.get("number"), "implicit": measure.get("implicit"),
                          "length": length, "time": measure_time,
                          "slurs": (slurs.count("start"), slurs.count("stop"))})
        barline = measure.find("barline")
        assert barline is not None and barline.get("location") == "right", "each line ends in a bar"
        measures.append(notes)
    return fifths, tempo, measures


def check(cli, song_path, out_dir, name, blocks=False):
    song = read_song(song_path, blocks)
    out = Path(out_dir) / f"{name}.musicxml"
    subprocess.run([cli, "musicxml", str(song_path), "--output", str(out)], check=True)
    if song["singing"]:
        check_singing(song, out, name)
        return
    fifths, tempo, measures = read_score(out)

    assert (fifths * 7) % 12 == song["key"] % 12, f"fifths {fifths} is not key {song['key']}"
    unit = song["unit"] if song["unit"] > 0 else 4
    unit_ms = (6000 // song["tempo"]) // 2
    if unit_ms > 0:
        assert tempo == round(60000 / (4 * unit * unit_ms)), f"metronome {tempo}"
    lines = [line for line in song["lines"] if line]
    assert len(measures) == len(lines) or (not lines and len(measures) == 1 and not measures[0])
    for m, (line, notes) in enumerate(zip(lines, measures)):
        assert len(line) == len(notes), f"measure {m + 1}: {len(notes)} notes, expected {len(line)}"
        for i, (slot, note) in enumerate(zip(line, notes)):
            where = f"{name} measure {m + 1} note {i + 1}"
            harmony, midi, quarters, grace = note
            assert midi == expected_midi(song, slot["pitch"]), f"{where}: pitch {midi}"
            assert quarters == Fraction(slot["duration"], 4 * unit), f"{where}: length {quarters}"
            assert grace == (slot["duration"] == 0), f"{where}: grace"
            if slot["chord"] > 0:
                degree = slot["chord"] if slot["chord"] <= 7 else 1
                assert harmony == ((song["key"] + SCALE[degree - 1]) % 12, KINDS[degree - 1]), \
                    f"{where}: harmony {harmony}"
            else:
                assert harmony is None, f"{where}: unexpected harmony"


def check_metadata(cli, work):
    """A poem's title and poet, the composer, and the instrument the part is named after."""
    poem = Path(work) / "poem.song"
    subprocess.run([cli, "compose", "--poem", "-", "--clock", "1700000000", "--output", str(poem)],
                   input="静夜思\n李白\n床前明月光，疑是地上霜。举头望明月，低头思故乡。\n",
                   text=True, check=True)
    out = Path(work) / "poem.musicxml"
    subprocess.run([cli, "musicxml", str(poem), "--output", str(out), "--instrument-text", "长笛"],
                   check=True)
    got = read_metadata(out)
    want = {"title": "静夜思", "creators": {"composer": "吟律坊", "poet": "李白"},
            "part": "长笛", "program": "74", "channel": "1"}
    assert got == want, f"metadata {got}"
    check(cli, poem, work, "poem", blocks=True)
    plain = Path(work) / "plain.musicxml"
    subprocess.run([cli, "musicxml", str(Path(work) / "form1.song"), "--output", str(plain),
                    "--piece-number", "5"], check=True)
    got = read_metadata(plain)
    want = {"title": "自动作曲第5首", "creators": {"composer": "吟律坊"},
            "part": "筝", "program": "108", "channel": "1"}
    assert got == want, f"metadata without a poem {got}"


def le32(v):
    return struct.pack("<i", v)


def hand_made(path, key=3, tempo=60, unit=4):
    """By default key #D (three flats), tempo 60, unit 4; odd and zero lengths,
    octave marks, rests, degrees 4 and 7, an empty line, chords 7 and 9."""
    lines = [
        [(1, 4, 1), (17, 3, 0), (0xFFF1, 5, 0), (4, 7, 7), (7, 12, 0), (0, 4, 0)],
        [],
        [(2, 1, 9), (3, 0, 0), (5, 44, 0), (6, 13, 2), (0x0021, 4, 0), (9, 8, 0)],
    ]
    body = b"".join(le32(v) for v in (key, 1, tempo, unit, 7, 5, 1, len(lines)))
    for line in lines:
        body += le32(len(line))
        for pitch, duration, chord in reversed(line):  # slot 0 is heard last
            body += struct.pack("<H", pitch) + le32(duration) + le32(100) + le32(chord)
    Path(path).write_bytes(body)


def main():
    cli = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        cases = []
        for form in range(1, 8):
            path = Path(work) / f"form{form}.song"
            subprocess.run([cli, "compose", "--clock", "1700000000", "--form-request", str(form),
                            "--output", str(path)], check=True)
            cases.append((f"form {form}", path))
        for unit, key in ((2, 1), (8, 10)):
            path = Path(work) / f"unit{unit}.song"
            subprocess.run([cli, "compose", "--clock", "1700000001", "--form-request", "7",
                            "--note-unit", str(unit), "--key", str(key), "--tempo", "120",
                            "--output", str(path)], check=True)
            cases.append((f"unit {unit} key {key}", path))
        for form in range(1, 8):
            path = Path(work) / f"singing{form}.song"
            subprocess.run([cli, "compose", "--clock", "1700000002", "--form-request", str(form),
                            "--style", "singing", "--key", str(form + 2), "--output", str(path)],
                           check=True)
            cases.append((f"singing form {form}", path))
        hand_made(Path(work) / "hand.song")
        cases.append(("hand-made", Path(work) / "hand.song"))
        # Only a damaged file has these: a key past B, a unit of 0, a tempo too
        # fast for a whole millisecond per unit, a key that lifts notes off the scale.
        hand_made(Path(work) / "damaged.song", key=13, tempo=4000, unit=0)
        cases.append(("key 13, unit 0, tempo 4000", Path(work) / "damaged.song"))
        hand_made(Path(work) / "high.song", key=60, tempo=90, unit=3)
        cases.append(("key 60, unit 3", Path(work) / "high.song"))
        for name, path in cases:
            try:
                check(cli, path, work, name.replace(" ", "_"))
                print(f"ok   {name}")
            except (AssertionError, ET.ParseError) as error:
                print(f"FAIL {name}: {error}")
                failures += 1
        try:
            check_metadata(cli, work)
            print("ok   title, poet and instrument")
        except (AssertionError, ET.ParseError) as error:
            print(f"FAIL title, poet and instrument: {error}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
