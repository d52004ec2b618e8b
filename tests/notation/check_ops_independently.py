#!/usr/bin/env python3
"""Compare `sonvale-cli ops` with the stand-alone model in independent_ops.py.

Usage: check_ops_independently.py PATH/TO/sonvale-cli [--verbose]

Builds composed pieces of every form (through `sonvale-cli compose`) and
hand-made song files (header values outside the label tables, unusual pitches,
durations and note units, empty sections and lines, full songs, random songs,
and malformed files that must be refused), runs `ops` on screen and for the
image with several piece numbers, compares the output line for line, prints
the first difference of each failing case and exits 1 when any case differs.
"""

import os
import random
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import independent_ops  # noqa: E402


# ---------------------------------------------------------------- builder

def note(pitch, duration, velocity=80, chord=0):
    return (pitch & 0xFFFF, duration, velocity, chord)


def song_bytes(sections, key=0, mode=0, tempo=90, unit=4, form=1, anchor=5,
               section_count=None):
    """sections: list of sections; section = list of lines; line = list of
    note tuples in slot order (slot 0 first, i.e. the last note to sound)."""
    out = bytearray()
    out += struct.pack("<7i", key, mode, tempo, unit, form, anchor,
                       len(sections) if section_count is None else section_count)
    for lines in sections:
        out += struct.pack("<i", len(lines))
        for notes in lines:
            out += struct.pack("<i", len(notes))
            for (p, d, v, c) in notes:
                out += struct.pack("<Hiii", p, d, v, c)
    return bytes(out)


def raw_i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


# ---------------------------------------------------------------- cases

PIECE_NUMBERS = [1, 3, 42, -1, 2147483647, -2147483648, 100000, 7]

INTERESTING_PITCHES = [1, 2, 3, 5, 6, 7, 4, 0, 17, 0xFFF1, 10, 11, 12, 13, 14, 15,
                       16, 31, 32, 0xFFEF, 0xFFF0, 0xFFFF, 0x8000, 0x7FFF, 21, 0xFFF6,
                       48, 0xFFE0, 0x0100]


def hand_made_cases():
    cases = []  # (name, bytes)
    one_line = lambda notes: [[notes]]

    # Empty song and the header tables, in and out of range.
    for key in [-1, 0, 1, 5, 6, 11, 12, 100, -2147483648, 2147483647]:
        cases.append(("empty key=%d" % key, song_bytes([], key=key)))
    for form in [-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 2147483647]:
        cases.append(("empty form=%d" % form, song_bytes([], form=form)))
    for unit in [0, 1, 2, 3, 4, 5, 8, 16, -4, -2147483648]:
        cases.append(("empty unit=%d" % unit, song_bytes([], unit=unit)))
    for tempo in [1, 2, 90, 300, 2147483647]:
        cases.append(("empty tempo=%d" % tempo, song_bytes([], tempo=tempo)))
    cases.append(("all out of range", song_bytes([], key=12, form=8, unit=3, tempo=7)))
    cases.append(("all out of range low", song_bytes([], key=-1, form=-1, unit=-4, tempo=1)))
    cases.append(("random header 0", song_bytes([], key=0, form=0, unit=0, tempo=60)))

    # Header values with notes.
    basic = [note(1, 4), note(2, 8), note(3, 2), note(5, 16), note(6, 0)]
    for key in [-1, 3, 12]:
        for form in [0, 7, 8]:
            cases.append(("notes key=%d form=%d" % (key, form),
                          song_bytes(one_line(basic), key=key, form=form)))

    # Note units (including 0 and negatives, where no dashes are drawn).
    durs = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 24, 32, 33]
    for unit in [0, 1, 2, 3, 4, 8, -4, -1, 5, 16, 100, -2147483648, 2147483647]:
        notes = [note(1 + i % 7, d) for i, d in enumerate(durs[:13])]
        notes2 = [note(5, d) for d in durs[13:]] + [note(17, 2), note(0xFFF1, 2)]
        cases.append(("unit=%d durations" % unit,
                      song_bytes([[notes, notes2]], unit=unit)))

    # Pitches, one per note, in every octave case.
    for i in range(0, len(INTERESTING_PITCHES), 7):
        group = INTERESTING_PITCHES[i:i + 7]
        for unit in [4, 2]:
            notes = [note(p, unit * (1 + j % 3)) for j, p in enumerate(group)]
            cases.append(("pitches %s unit=%d" % ([hex(p) for p in group], unit),
                          song_bytes(one_line(notes), unit=unit)))
    for p in INTERESTING_PITCHES:
        cases.append(("single pitch 0x%04x short" % p, song_bytes(one_line([note(p, 2)]))))
        cases.append(("single pitch 0x%04x long" % p, song_bytes(one_line([note(p, 12)]))))

    # Short notes in all positions, durations that are multiples of the unit.
    for unit in [2, 4, 8]:
        cases.append(("short notes unit=%d" % unit, song_bytes(
            [[[note(2, 2), note(3, 2), note(5, 2 * unit)], [note(6, 2)], [note(1, 4 * unit), note(2, 2)]]],
            unit=unit)))
        cases.append(("multiples unit=%d" % unit, song_bytes(
            [[[note(5, unit * m) for m in range(0, 7)]]], unit=unit)))
    cases.append(("three notes of one unit", song_bytes(one_line([note(1, 4), note(2, 4), note(3, 4)]))))
    cases.append(("durations 12 and 6 at unit 4", song_bytes(
        one_line([note(3, 4), note(2, 6), note(1, 12)]))))

    # Sections with no lines, lines with no notes.
    cases.append(("one section no lines", song_bytes([[]])))
    cases.append(("sections no lines", song_bytes([[], [], []])))
    cases.append(("line without notes", song_bytes([[[]]])))
    cases.append(("four empty lines", song_bytes([[[], [], [], []]])))
    cases.append(("empty then notes", song_bytes([[[], [note(1, 4)]], [], [[note(2, 8)], []]])))
    cases.append(("sixteen sections no lines", song_bytes([[] for _ in range(16)])))
    cases.append(("sixteen sections, last with a line", song_bytes([[] for _ in range(15)] + [[[note(6, 4)]]])))
    cases.append(("two rows", song_bytes([[[note(1, 4)]], [[note(2, 4)]]])))
    cases.append(("narrow lower row", song_bytes([[[note(1, 4)] * 13] * 4, [[]]])))

    # Full songs: 16 x 4 x 13 notes.
    for unit in [2, 4, 8]:
        full = [[[note(1 + (s + l + n) % 7, unit if n % 3 else 2 * unit) for n in range(13)]
                 for l in range(4)] for s in range(16)]
        cases.append(("full song unit=%d" % unit, song_bytes(full, unit=unit, key=11, form=7)))
    full_short = [[[note(17 if n % 2 else 0xFFF3, 2) for n in range(13)] for _ in range(4)] for _ in range(16)]
    cases.append(("full song short notes", song_bytes(full_short, unit=2)))

    # Long durations: many dashes (the pen stays well below 2^20 pixels).
    cases.append(("long note unit=4", song_bytes(one_line([note(1, 4000), note(2, 4)]))))
    cases.append(("long note unit=1", song_bytes(one_line([note(1, 20000)]), unit=1)))
    cases.append(("long note unit=0", song_bytes(one_line([note(1, 2147483647)]), unit=0)))
    cases.append(("long note unit=-4", song_bytes(one_line([note(1, 2147483647)]), unit=-4)))
    cases.append(("huge note unit huge", song_bytes(one_line([note(1, 2147483647)]), unit=2147483647)))
    cases.append(("huge note unit=2^30", song_bytes(one_line([note(1, 2147483647)]), unit=1 << 30)))

    # Velocities and chord marks are not drawn; odd values must not matter.
    cases.append(("odd velocity and chord", song_bytes(
        one_line([note(1, 4, -5, 99), note(2, 4, 1000, -1), note(3, 4, 0, 7)]), mode=-3, anchor=-9)))

    # Random valid songs.
    rng = random.Random(20240601)
    for i in range(120):
        unit = rng.choice([0, 1, 2, 3, 4, 4, 8, 8, -4, 5, 16])
        s_count = rng.choice([0, 1, 2, 2, 4, 4, 8, 16])
        sections = []
        for _ in range(s_count):
            lines = []
            for _ in range(rng.choice([0, 1, 2, 2, 3, 4])):
                notes = []
                for _ in range(rng.choice([0, 1, 5, 7, 7, 10, 13])):
                    if rng.random() < 0.6:
                        p = rng.choice(INTERESTING_PITCHES)
                    else:
                        p = rng.randrange(0, 0x10000)
                    r = rng.random()
                    if r < 0.2:
                        d = 2
                    elif r < 0.6 and unit > 0:
                        d = unit * rng.choice([0, 1, 2, 3, 4])
                    else:
                        d = rng.choice([0, 1, 3, 5, 6, 7, 9, 12, 15, 20, 40])
                    notes.append(note(p, d, rng.randrange(-200, 300), rng.randrange(-3, 10)))
                lines.append(notes)
            sections.append(lines)
        cases.append(("random #%d" % i, song_bytes(
            sections, key=rng.choice([-1, 0, 3, 6, 11, 12, 99]), mode=rng.randrange(-2, 8),
            tempo=rng.choice([1, 60, 90, 120, 200, 1000000]), unit=unit,
            form=rng.choice([-1, 0, 1, 2, 3, 4, 5, 6, 7, 8]), anchor=rng.randrange(0, 8))))
    return cases


def malformed_cases():
    ok = song_bytes([[[note(1, 4), note(2, 4)]]])
    cases = [
        ("sections 17", song_bytes([[] for _ in range(17)])),
        ("sections -1", song_bytes([], section_count=-1)),
        ("lines 5", raw_i32(0, 0, 90, 4, 1, 5, 1, 5) + raw_i32(0) * 5),
        ("lines -1", raw_i32(0, 0, 90, 4, 1, 5, 1, -1)),
        ("notes 14", song_bytes([[[note(1, 4)] * 14]])),
        ("notes -1", raw_i32(0, 0, 90, 4, 1, 5, 1, 1, -1)),
        ("tempo 0", song_bytes([], tempo=0)),
        ("tempo -90", song_bytes([], tempo=-90)),
        ("duration -1", song_bytes([[[note(1, -1)]]])),
        ("duration min", song_bytes([[[note(1, 4), note(1, -2147483648)]]])),
        ("trailing byte", ok + b"\0"),
        ("trailing record", ok + bytes(14)),
        ("empty file", b""),
        ("header only 27 bytes", song_bytes([])[:27]),
    ]
    for cut in range(28, len(ok)):
        cases.append(("truncated to %d of %d" % (cut, len(ok)), ok[:cut]))
    return cases


def compose_cases(cli, workdir):
    """(name, path) of composed pieces of every form, note unit and key."""
    runs = []
    clocks = [1700000000, 1234567890, 1600000123, 946684800]
    idx = 0
    for form in range(1, 8):
        for unit in [2, 4, 8]:
            for clock in clocks:
                key = (idx * 5) % 12
                tempo = [40, 90, 120, 208][idx % 4]
                runs.append(["--clock", str(clock), "--form-request", str(form),
                              "--note-unit", str(unit), "--key", str(key), "--tempo", str(tempo),
                              "--counter", str(idx % 50)])
                idx += 1
    # note units repaired by the generators, a kept form and a drawn form
    for unit in [0, 3, 16]:
        for form in [2, 7]:
            runs.append(["--clock", "1700000001", "--form-request", str(form), "--note-unit", str(unit)])
    for form in range(1, 8):
        runs.append(["--clock", "1700000002", "--form-request", "0", "--form", str(form)])
    for req in [8, 9, -1]:
        for clock in clocks:
            runs.append(["--clock", str(clock), "--form-request", str(req), "--key", "11"])
    out = []

    def make(i_args):
        i, args = i_args
        path = os.path.join(workdir, "composed_%03d.song" % i)
        r = subprocess.run([cli, "compose"] + args + ["--output", path],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0:
            raise RuntimeError("compose %s failed: %s" % (args, r.stderr.decode(errors="replace")))
        return ("composed %s" % " ".join(args), path)

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as ex:
        out = list(ex.map(make, enumerate(runs)))
    return out


# ---------------------------------------------------------------- running

def first_difference(expected, actual):
    for i in range(max(len(expected), len(actual))):
        e = expected[i] if i < len(expected) else "<end of output>"
        a = actual[i] if i < len(actual) else "<end of output>"
        if e != a:
            return i + 1, e, a
    return None


def run_case(cli, name, path, data, mode):
    image, piece = mode
    args = [cli, "ops", path]
    if image:
        args.append("--image")
    if piece is not None:
        args += ["--piece-number", str(piece)]
    expected = independent_ops.expected_ops(data, image, 0 if piece is None else piece)
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    label = "%s [%s%s]" % (name, "image" if image else "screen",
                           "" if piece is None else " piece %d" % piece)
    if expected is None:
        if r.returncode != 1:
            return label, "expected exit 1 for a malformed file, got %d" % r.returncode
        return label, None
    if r.returncode != 0:
        return label, "exit %d: %s" % (r.returncode, r.stderr.decode(errors="replace").strip())
    text = r.stdout.decode("utf-8", errors="replace")
    actual = text.split("\n")
    if actual and actual[-1] == "":
        actual.pop()
    else:
        return label, "output does not end in a newline"
    diff = first_difference(expected, actual)
    if diff:
        line, e, a = diff
        return label, "line %d: expected %r, got %r" % (line, e, a)
    return label, None


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    cli = os.path.abspath(argv[1])
    verbose = "--verbose" in argv
    with tempfile.TemporaryDirectory(prefix="ops_check_") as workdir:
        files = []  # (name, path, data, modes)
        for i, (name, data) in enumerate(hand_made_cases()):
            path = os.path.join(workdir, "hand_%03d.song" % i)
            with open(path, "wb") as f:
                f.write(data)
            pn = PIECE_NUMBERS[i % len(PIECE_NUMBERS)]
            files.append((name, path, data, [(False, None), (True, None), (False, pn), (True, pn)]))
        for i, (name, data) in enumerate(malformed_cases()):
            path = os.path.join(workdir, "bad_%03d.song" % i)
            with open(path, "wb") as f:
                f.write(data)
            files.append(("malformed " + name, path, data, [(False, None), (True, 3)]))
        for i, (name, path) in enumerate(compose_cases(cli, workdir)):
            with open(path, "rb") as f:
                data = f.read()
            pn = PIECE_NUMBERS[i % len(PIECE_NUMBERS)]
            files.append((name, path, data, [(False, None), (True, None), (False, pn), (True, pn)]))

        jobs = [(name, path, data, mode) for (name, path, data, modes) in files for mode in modes]
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as ex:
            results = list(ex.map(lambda j: run_case(cli, *j), jobs))

    failed_files = set()
    failures = 0
    for (name, _, _, _), (label, problem) in zip(jobs, results):
        if problem:
            failures += 1
            if name not in failed_files or verbose:
                print("DIFF %s: %s" % (label, problem))
            failed_files.add(name)
    print("%d song files, %d runs of ops compared; %d runs differ in %d files"
          % (len(files), len(jobs), failures, len(failed_files)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
