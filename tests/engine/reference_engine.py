#!/usr/bin/env python3
"""Independent reference model of Sonvale's composition engine and song file.

This test tool re-implements, in plain Python, the song record, the piece
generation entry (random generator, seeding, form dispatch), the six regular
verse-form generators, the lyric-form generator with its one- to four-line
section builders, the finishing pass that adds the chords, and the byte layout
of the song file.  It is used to check the C++ command-line program byte for
byte (see compare_with_reference.py).

Command line (mirrors `sonvale-cli compose`):

    reference_engine.py compose [--clock SECONDS] [--counter N]
        [--form-request R] [--form F] [--note-unit U] [--key K] [--tempo T]
        [--mode M] [--count K]

writes the song files of the K pieces, one after the other, to stdout.

    reference_engine.py decode FILE [PIECES]

prints a readable dump of one or more concatenated song files (for looking at
a mismatch).
"""

import struct
import sys

MASK32 = 0xFFFFFFFF


def to_int32(v):
    v &= MASK32
    return v - (1 << 32) if v & 0x80000000 else v


# ---------------------------------------------------------------------------
# Constant tables
# ---------------------------------------------------------------------------

QUATRAIN_ARRANGEMENTS = [
    [1, 2, 3, 4],
    [2, 4, 1, 2],
    [3, 4, 1, 2],
    [4, 2, 3, 4],
]

REGULATED_ARRANGEMENTS = [
    [1, 2, 3, 4, 1, 2, 3, 4],
    [2, 4, 1, 2, 3, 4, 1, 2],
    [3, 4, 1, 2, 3, 4, 1, 2],
    [4, 2, 3, 4, 1, 2, 3, 4],
]

RHYTHM_WEIGHTS = [20, 20, 10, 10, 10, 10, 3, 3, 2, 3, 2, 2, 2, 1, 1, 1]
RHYTHM_PATTERNS = [11, 5, 13, 9, 27, 23, 7, 19, 21, 31, 1, 3, 15, 17, 25, 29]

TONE_PATTERNS = [
    (18698, 10825), (10817, 18706), (18617, 10897), (10898, 18625),
    (18707, 10816), (10823, 18625), (19346, 10096), (10088, 19354),
    (19346, 10168), (10169, 19354), (19355, 10087), (10094, 19354),
    (12137, 16657), (16649, 12145), (12056, 16729), (16730, 12064),
    (12146, 16648), (16655, 12064), (12785, 16657), (16649, 12793),
    (12785, 16729), (16730, 12793), (12794, 16648), (16655, 12793),
    (10823, 18538), (10733, 18547), (18701, 10822), (18530, 19267),
    (10094, 19276), (10004, 5422), (19430, 10822), (10094, 11977),
    (17384, 11986), (17294, 18706), (12140, 10822), (10094, 12706),
    (16655, 12715), (16565, 18706), (12869, 10822),
]
assert len(TONE_PATTERNS) == 39
assert sum(RHYTHM_WEIGHTS) == 100


def tone_entry(k):
    """Entry k of the tone-pattern table read as one list of 78 words."""
    return TONE_PATTERNS[k // 2][k % 2]


CHORDS_OF_DEGREE = {
    1: (1, 4, 6), 2: (2, 5, 7), 3: (1, 3, 6), 4: (2, 4, 7),
    5: (1, 3, 5), 6: (2, 4, 6), 7: (3, 5, 7),
}

SHARED_TONES = {
    1: [135, 0, 35, 1, 5, 13, 0],
    2: [0, 246, 0, 46, 2, 6, 24],
    3: [35, 0, 357, 0, 57, 3, 7],
    4: [1, 46, 0, 461, 0, 61, 4],
    5: [5, 2, 57, 0, 572, 0, 72],
    6: [13, 6, 3, 61, 0, 613, 0],
    7: [0, 24, 7, 4, 72, 0, 724],
}

_Z = (0, 0, 0)
CHORD_TRANSITIONS = {
    1: [(4, 0, 0), _Z, _Z, (4, 0, 0), _Z, (4, 0, 0), _Z],
    2: [(1, 0, 0), (5, 0, 0), (1, 3, 0), _Z, (1, 3, 5), _Z, (3, 5, 0)],
    3: [(4, 6, 0), _Z, (6, 0, 0), (4, 0, 0), _Z, (4, 6, 0), _Z],
    4: [(1, 0, 0), (2, 5, 0), (1, 0, 0), (2, 0, 0), (1, 5, 0), (2, 0, 0), (5, 0, 0)],
    5: [(1, 6, 0), _Z, (1, 3, 6), _Z, (1, 3, 0), (6, 0, 0), (3, 0, 0)],
    6: [(4, 0, 0), (2, 0, 0), _Z, (2, 4, 0), _Z, (2, 4, 0), _Z],
    7: [_Z, (3, 5, 0), _Z, (5, 0, 0), (3, 0, 0), _Z, _Z],
}

FALLBACK_CHORD = {1: 4, 2: 5, 3: 6, 4: 5, 5: 3, 6: 4, 7: 5}

CADENCE_APPROACH = {2: 5, 4: 5, 3: 4, 6: 4, 7: 4, 5: 3}  # 1: the melody pitch


# ---------------------------------------------------------------------------
# Random generator
# ---------------------------------------------------------------------------

class Rng:
    def __init__(self, state=1):
        self.state = state & MASK32
        self.draws = 0

    def seed(self, seed):
        self.state = seed & MASK32

    def next(self):
        self.state = (self.state * 214013 + 2531011) & MASK32
        self.draws += 1
        return (self.state >> 16) & 32767

    def mod(self, n):
        return self.next() % n


# ---------------------------------------------------------------------------
# Song record
# ---------------------------------------------------------------------------

class Song:
    def __init__(self):
        self.piece_number = 0
        self.pitch = [[[0] * 13 for _ in range(4)] for _ in range(16)]
        self.duration = [[[0] * 13 for _ in range(4)] for _ in range(16)]
        self.velocity = [[[0] * 13 for _ in range(4)] for _ in range(16)]
        self.chord = [[[0] * 13 for _ in range(4)] for _ in range(16)]
        self.current_chord = 0
        self.form = 7
        self.variant = 0
        self.anchor = 0
        self.section_count = 0
        self.line_count = [0] * 16
        self.note_count = [[0] * 4 for _ in range(16)]
        self.cur_section = 0
        self.cur_line = 0
        self.cur_note = 0
        self.key_offset = 0
        self.mode = 0
        self.tempo = 90
        self.note_unit = 4

    # -- song file ---------------------------------------------------------

    def to_bytes(self):
        out = bytearray()
        out += struct.pack('<7i', to_int32(self.key_offset), to_int32(self.mode),
                           to_int32(self.tempo), to_int32(self.note_unit),
                           to_int32(self.form), to_int32(self.anchor),
                           self.section_count)
        for s in range(self.section_count):
            out += struct.pack('<i', self.line_count[s])
            for l in range(self.line_count[s]):
                out += struct.pack('<i', self.note_count[s][l])
                for n in range(self.note_count[s][l]):
                    out += struct.pack('<Hiii', self.pitch[s][l][n] & 0xFFFF,
                                       to_int32(self.duration[s][l][n]),
                                       to_int32(self.velocity[s][l][n]),
                                       to_int32(self.chord[s][l][n]))
        return bytes(out)


class Engine:
    def __init__(self, song=None):
        self.song = song if song is not None else Song()
        self.rng = Rng(1)
        self.seed_counter = 0

    # ---------------------------------------------------------------------
    # Generation entry
    # ---------------------------------------------------------------------

    def generate_piece(self, form_request, clock):
        s = self.song
        for a in s.chord:
            for b in a:
                for n in range(13):
                    b[n] = 0
        self.rng.seed((clock + self.seed_counter) & MASK32)
        self.seed_counter += 1
        if self.seed_counter > 10000:
            self.seed_counter = 0
        if (form_request & MASK32) > 7:
            s.form = self.rng.mod(7) + 1
        elif form_request > 0:
            s.form = form_request
        f = s.form
        if 1 <= f <= 6:
            self.generate_regular(f)
        elif f == 7:
            self.generate_lyric()
        s.piece_number += 1
        s.cur_section = 0
        s.cur_line = 0
        s.cur_note = 0
        self.finish_piece()
        s.cur_note = s.note_count[s.cur_section][s.cur_line] - 1
        return True

    # ---------------------------------------------------------------------
    # Shared note helpers
    # ---------------------------------------------------------------------

    def degree_for_digit(self, digit):
        r = self.rng
        if digit == 0:
            t = r.mod(5) + 1
            if t > 3:
                t += 1
            return t
        if digit == 1:
            return r.mod(2) + 5
        return r.mod(3) + 1

    def rhythm_index(self):
        d = self.rng.mod(100)
        run = 0
        for i, w in enumerate(RHYTHM_WEIGHTS):
            run += w
            if run > d:
                return i
        raise AssertionError

    def repair_note_unit(self):
        s = self.song
        if s.note_unit < 2 or s.note_unit > 8:
            s.note_unit = (2, 4, 8)[self.rng.mod(3)]

    # ---------------------------------------------------------------------
    # Regular verse forms 1..6
    # ---------------------------------------------------------------------

    def generate_regular(self, form):
        s = self.song
        r = self.rng
        sections = 4 if form in (3, 4) else 2
        notes = 7 if form in (2, 4, 6) else 5
        s.form = form
        if form in (5, 6):
            p = r.mod(2)
            if p == 0:
                s.anchor = r.mod(3) + 1
            else:
                s.anchor = r.mod(2) + 5
        else:
            s.anchor = r.mod(2) + 5
        s.section_count = sections
        for sec in range(sections):
            s.line_count[sec] = 2
            s.note_count[sec][0] = notes
            s.note_count[sec][1] = notes
        row = r.mod(4)
        self.repair_note_unit()
        s.variant = row + 1
        codes = None
        if form == 1:
            codes = list(QUATRAIN_ARRANGEMENTS[row])
        elif form == 2:
            codes = [QUATRAIN_ARRANGEMENTS[row][k] + 4 * r.mod(3) for k in range(4)]
        elif form in (3, 4):
            codes = [REGULATED_ARRANGEMENTS[row][k] + 4 * r.mod(3) for k in range(8)]
        unit = s.note_unit
        s.cur_section = 0
        while s.cur_section < sections:
            sec = s.cur_section
            i = self.rhythm_index()
            s.cur_line = 0
            while s.cur_line < 2:
                l = s.cur_line
                w = RHYTHM_PATTERNS[i] + 672
                if codes is not None:
                    t = tone_entry(codes[2 * sec + l] - 1)
                else:
                    q = r.mod(39)
                    if l == 0:
                        c = 1 if s.anchor <= 4 else 0
                    else:
                        c = 1 if s.anchor > 4 else 0
                    t = TONE_PATTERNS[q][c]
                s.cur_note = 0
                while s.cur_note < notes:
                    n = s.cur_note
                    s.duration[sec][l][n] = ((w % 2) + 1) * unit
                    w //= 2
                    s.velocity[sec][l][n] = r.mod(60) + 60
                    digit = t % 3
                    t //= 3
                    s.pitch[sec][l][n] = self.degree_for_digit(digit)
                    if l == 1 and n == 0:
                        s.velocity[sec][1][0] = 120
                        s.pitch[sec][1][0] = s.anchor & 0xFFFF
                        s.duration[sec][1][0] = 4 * unit
                    if l == 0 and n == 0:
                        s.velocity[sec][0][0] = 80
                    s.cur_note += 1
                s.cur_line += 1
            s.cur_section += 1
        return True

    # ---------------------------------------------------------------------
    # Lyric form 7
    # ---------------------------------------------------------------------

    def generate_lyric(self):
        s = self.song
        r = self.rng
        s.form = 7
        if r.mod(2) == 0:
            s.anchor = r.mod(3) + 1
        else:
            s.anchor = r.mod(2) + 5
        self.repair_note_unit()
        s.variant = 0
        if r.mod(100) < 15:
            s.section_count = 2
        elif r.mod(85) < 40:
            s.section_count = 3
        else:
            r.mod(45)
            s.section_count = 4
        s.cur_section = 0
        while s.cur_section < s.section_count:
            sec = s.cur_section
            if r.mod(100) < 5:
                lc = 1
            elif r.mod(95) < 60:
                lc = 2
            elif r.mod(35) < 20:
                lc = 3
            else:
                lc = 4
            s.line_count[sec] = lc
            if lc == 1:
                self.build_single_line_section()
            elif lc == 2:
                self.build_couplet_section()
            elif lc == 3:
                self.build_three_line_section()
            else:
                self.build_four_line_section()
            s.cur_section += 1
        return True

    def closing_column(self):
        return 1 if self.song.anchor > 4 else 0

    def draw_line_length(self):
        r = self.rng
        for m, below, length in ((100, 25, 5), (75, 20, 7), (55, 5, 1),
                                 (50, 5, 2), (45, 10, 3), (35, 10, 4),
                                 (25, 15, 6), (10, 5, 8)):
            if r.mod(m) < below:
                return length
        r.mod(5)
        return 9

    def fill_line(self, l, tone, rhythm, even_rule):
        s = self.song
        r = self.rng
        sec = s.cur_section
        k = s.note_count[sec][l]
        if k % 2 == 0:
            if even_rule == 'plain':
                r.next()
                rhythm = 1365
            else:
                rhythm = 1365 if r.mod(100) < 80 else 585
        unit = s.note_unit
        s.cur_note = 0
        while s.cur_note < k:
            n = s.cur_note
            s.duration[sec][l][n] = (1 + (rhythm & 1)) * unit
            rhythm >>= 1
            s.velocity[sec][l][n] = 60 + r.mod(60)
            digit = tone % 3
            tone = (tone - digit) // 3
            if digit == 0:
                p = (1, 2, 3, 5, 6)[r.mod(5)]
            elif digit == 1:
                p = 5 + r.mod(2)
            else:
                p = 1 + r.mod(3)
            s.pitch[sec][l][n] = p
            if n == 0:
                if l == s.line_count[sec] - 1:
                    s.velocity[sec][l][0] = 120
                    s.pitch[sec][l][0] = s.anchor & 0xFFFF
                    s.duration[sec][l][0] = 4 * unit
                else:
                    s.velocity[sec][l][0] = 80
            s.cur_note += 1

    def build_single_line_section(self):
        s = self.song
        r = self.rng
        sec = s.cur_section
        h = self.closing_column()
        i = self.rhythm_index()
        s.cur_line = 0
        while s.cur_line < s.line_count[sec]:
            l = s.cur_line
            if r.mod(100) < 60:
                p = r.mod(24)
            else:
                p = r.mod(39)
            tone = TONE_PATTERNS[p][h]
            rhythm = RHYTHM_PATTERNS[i] + 672
            s.note_count[sec][l] = self.draw_line_length()
            self.fill_line(l, tone, rhythm, 'plain')
            s.cur_line += 1
        return True

    def build_couplet(self):
        """Returns (rhythm word, (L0, c0), (L1, c1), j)."""
        r = self.rng
        h = self.closing_column()
        i = self.rhythm_index()
        rhythm = RHYTHM_PATTERNS[i] + 672
        if r.mod(100) < 30:
            opt = 'A'
        elif r.mod(70) < 5:
            opt = 'B'
        elif r.mod(65) < 10:
            opt = 'C'
        elif r.mod(55) < 30:
            opt = 'D'
        elif r.mod(55) < 20:
            opt = 'E'
        else:
            opt = 'F'
        j = r.mod(2)
        if opt == 'F':
            p = r.mod(39)
            r2 = r.mod(12)
            w0 = TONE_PATTERNS[p][1 - h]
        else:
            r1 = r.mod(12)
            r2 = r.mod(12)
            if opt == 'A':
                w0 = TONE_PATTERNS[2 * r1 + j][1 - h]
            elif opt in ('B', 'D'):
                w0 = TONE_PATTERNS[2 * r1 + j][h]
            else:
                w0 = TONE_PATTERNS[2 * r1 + 1 - j][h]
        w1 = TONE_PATTERNS[2 * r2 + j][h]
        if opt in ('A', 'B', 'C'):
            c0 = c1 = self.draw_line_length()
        else:
            c1 = self.draw_line_length()
            c0 = self.draw_line_length()
        return rhythm, (w0, c0), (w1, c1), j

    def fill_section(self, lines, rhythm, even_rule):
        s = self.song
        sec = s.cur_section
        for l, (_, length) in enumerate(lines):
            s.note_count[sec][l] = length
        s.cur_line = 0
        while s.cur_line < len(lines):
            l = s.cur_line
            self.fill_line(l, lines[l][0], rhythm, even_rule)
            s.cur_line += 1

    def build_couplet_section(self):
        rhythm, a, b, _ = self.build_couplet()
        self.fill_section([a, b], rhythm, 'plain')
        return True

    def closing_word(self, j):
        r = self.rng
        if self.closing_column() == 1:
            return TONE_PATTERNS[2 * r.mod(12) + j][1]
        j2 = r.mod(2)
        return TONE_PATTERNS[2 * r.mod(12) + j2][0]

    def build_three_line_section(self):
        r = self.rng
        rhythm, (L0, c0), (L1, c1), j = self.build_couplet()
        len3 = self.draw_line_length()
        X = tone_entry(r.mod(78))
        if r.mod(100) < 40:
            lines = [(tone_entry(r.mod(78)), len3), (L0, c0), (L1, c1)]
        elif r.mod(100) < 40:
            W = self.closing_word(j)
            lines = [(L0, c0), (L1, c1), (W, len3)]
        else:
            lines = [(L0, c0), (X, len3), (L1, c1)]
        self.fill_section(lines, rhythm, 'three')
        return True

    def build_four_line_section(self):
        r = self.rng
        h = self.closing_column()
        rhythm, (L0, c0), (L1, c1), j = self.build_couplet()
        len3 = self.draw_line_length()
        X = tone_entry(r.mod(78))
        if r.mod(100) < 40:
            m = [(X, len3), (L0, c0), (L1, c1)]
        elif r.mod(100) < 40:
            Wp = TONE_PATTERNS[2 * r.mod(12) + j][h]
            m = [(L0, c0), (L1, len3), (Wp, c1)]
        else:
            m = [(L0, c0), (X, c1), (L1, len3)]
        len4 = self.draw_line_length()
        Y = tone_entry(r.mod(78))
        if r.mod(100) < 30:
            pos = 0
        elif r.mod(70) < 10:
            pos = 3
        elif r.mod(60) < 30:
            pos = 1
        else:
            pos = 2
        if pos == 3:
            word = self.closing_word(j)
            length = len4
            if r.mod(2) == 1:
                length = m[2][1]
            new = (word, length)
        else:
            if r.mod(100) < 30:
                new = (Y, len4)
            elif r.mod(70) < 20:
                new = m[0]
            elif r.mod(30) < 20:
                new = m[1]
            else:
                new = m[2]
        lines = list(m)
        lines.insert(pos, new)
        self.fill_section(lines, rhythm, 'plain')
        return True

    # ---------------------------------------------------------------------
    # Finishing pass
    # ---------------------------------------------------------------------

    @staticmethod
    def _deg(d):
        return d if 1 <= d <= 7 else 1

    def choose_transition(self, prev, degree):
        first, second, third = CHORD_TRANSITIONS[prev][self._deg(degree) - 1]
        r = self.rng
        if first == 1:
            if second == 0:
                return 0
            if third == 0:
                return second
            return third if r.mod(2) == 0 else second
        if second == 0:
            return first
        if third == 0:
            return second if r.mod(2) == 0 else first
        if r.mod(3) == 0:
            return first
        return second if r.mod(2) == 0 else third

    def first_option(self, prev, degree):
        return CHORD_TRANSITIONS[prev][self._deg(degree) - 1][0]

    def common_tone(self, prev, degree):
        for c in CHORDS_OF_DEGREE[self._deg(degree)]:
            if c == 1:
                continue
            v = SHARED_TONES[prev][c - 1]
            if 1 <= v <= 100:
                return c
        return 0

    @staticmethod
    def chord_points(n):
        if 1 <= n <= 3:
            return [n - 1]
        if 4 <= n <= 7:
            return [n - 1, n // 2 - 1]
        if 8 <= n <= 13:
            return [n - 1, 2 * n // 3 - 1, n // 3 - 1]
        return []

    def penultimate(self, sec, l):
        s = self.song
        r = self.rng
        a = s.anchor
        v = s.pitch[sec][l][1]
        new = None
        if a == 1 and v == 1:
            new = 2 if r.mod(2) == 0 else 3
        elif a == 2 and v == 2:
            new = 1 if r.mod(2) == 0 else 3
        elif a == 2 and v == 6:
            new = 5
        elif a == 3 and v == 3:
            new = 1 if r.mod(2) == 0 else 2
        elif a == 5 and v == 5:
            new = 6
        elif a == 6 and v == 6:
            new = 5
        elif a == 6 and v == 2:
            new = 1 if r.mod(2) == 0 else 3
        if new is not None:
            s.pitch[sec][l][1] = new

    def finish_piece(self):
        s = self.song
        s.current_chord = 0
        for a in s.chord:
            for b in a:
                for n in range(13):
                    b[n] = 0
        for sec in range(s.section_count):
            lc = s.line_count[sec]
            for l in range(lc):
                n = s.note_count[sec][l]
                if l == lc - 1 and n >= 2:
                    self.penultimate(sec, l)
                points = self.chord_points(n)
                if sec == s.section_count - 1 and l == lc - 1:
                    self.cadence(sec, l, n, points)
                else:
                    self.progression(sec, l, points)
        s.current_chord = 0

    def progression(self, sec, l, points):
        s = self.song
        for slot in points:
            prev = s.current_chord
            if prev == 0:
                c = 1
            else:
                p = s.pitch[sec][l][slot]
                has_next = slot > 0
                q = s.pitch[sec][l][slot - 1] if has_next else None
                c = 0
                if self.first_option(prev, p) != 0:
                    c = self.choose_transition(prev, p)
                if c == 0 and has_next and self.first_option(prev, q) != 0:
                    c = self.choose_transition(prev, q)
                if c == 0:
                    c = self.common_tone(prev, p)
                if c == 0 and has_next:
                    c = self.common_tone(prev, q)
                if c == 0:
                    c = FALLBACK_CHORD[prev]
            s.chord[sec][l][slot] = c
            s.current_chord = c

    def cadence(self, sec, l, n, points):
        s = self.song
        stage = 'approach'
        for slot in points:
            if stage == 'approach' and s.current_chord != 0:
                cc = s.current_chord
                if cc == 1:
                    c = s.pitch[sec][l][slot]
                else:
                    c = CADENCE_APPROACH[cc]
                s.chord[sec][l][slot] = c
                s.current_chord = c
                stage = 'tonic'
            elif stage == 'tonic':
                s.chord[sec][l][slot] = 1
                s.current_chord = 1
                stage = 'done'
            if n < 4:
                s.chord[sec][l][slot] = 1
                s.current_chord = 1
                stage = 'done'


# ---------------------------------------------------------------------------
# Driver
# ---------------------------------------------------------------------------

def compose(clock=0, counter=0, form_request=0, form=None, note_unit=None,
            key=None, tempo=None, mode=None, count=1):
    """Song-file bytes of `count` pieces composed one after another into one
    fresh song, as `sonvale-cli compose` writes them."""
    eng = Engine()
    s = eng.song
    if form is not None:
        s.form = to_int32(form)
    if note_unit is not None:
        s.note_unit = to_int32(note_unit)
    if key is not None:
        s.key_offset = to_int32(key)
    if tempo is not None:
        s.tempo = to_int32(tempo)
    if mode is not None:
        s.mode = to_int32(mode)
    eng.seed_counter = counter
    out = bytearray()
    for _ in range(count):
        eng.generate_piece(to_int32(form_request), clock)
        out += s.to_bytes()
    return bytes(out)


def decode(data):
    """Splits concatenated song files into a list of dicts."""
    pieces = []
    off = 0
    while off < len(data):
        start = off
        key, mode, tempo, unit, form, anchor, sc = struct.unpack_from('<7i', data, off)
        off += 28
        secs = []
        for _ in range(sc):
            (lc,) = struct.unpack_from('<i', data, off)
            off += 4
            lines = []
            for _ in range(lc):
                (nc,) = struct.unpack_from('<i', data, off)
                off += 4
                notes = []
                for _ in range(nc):
                    notes.append(struct.unpack_from('<Hiii', data, off) + (off,))
                    off += 14
                lines.append(notes)
            secs.append(lines)
        pieces.append(dict(start=start, end=off, key=key, mode=mode, tempo=tempo,
                           unit=unit, form=form, anchor=anchor, sections=secs))
    return pieces


def format_piece(p):
    lines = ['piece @%d..%d key=%d mode=%d tempo=%d unit=%d form=%d anchor=%d sections=%d'
             % (p['start'], p['end'], p['key'], p['mode'], p['tempo'], p['unit'],
                p['form'], p['anchor'], len(p['sections']))]
    for si, sec in enumerate(p['sections']):
        for li, notes in enumerate(sec):
            cells = ['%d/%d/%d/%d@%d' % n for n in notes]
            lines.append('  s%d l%d n=%d: %s' % (si, li, len(notes), ' '.join(cells)))
    return '\n'.join(lines)


def _parse_compose_args(argv):
    opts = dict(clock=0, counter=0, form_request=0, form=None, note_unit=None,
                key=None, tempo=None, mode=None, count=1)
    names = {'--clock': 'clock', '--counter': 'counter', '--form-request': 'form_request',
             '--form': 'form', '--note-unit': 'note_unit', '--key': 'key',
             '--tempo': 'tempo', '--mode': 'mode', '--count': 'count'}
    i = 0
    while i < len(argv):
        a = argv[i]
        if a not in names or i + 1 >= len(argv):
            raise SystemExit('usage: reference_engine.py compose [--clock S] [--counter N] '
                             '[--form-request R] [--form F] [--note-unit U] [--key K] '
                             '[--tempo T] [--mode M] [--count K]')
        opts[names[a]] = int(argv[i + 1])
        i += 2
    return opts


def main(argv):
    if len(argv) >= 1 and argv[0] == 'compose':
        data = compose(**_parse_compose_args(argv[1:]))
        sys.stdout.buffer.write(data)
        return 0
    if len(argv) >= 2 and argv[0] == 'decode':
        with open(argv[1], 'rb') as f:
            data = f.read()
        for p in decode(data):
            print(format_piece(p))
        return 0
    if argv and argv[0].startswith('--'):
        data = compose(**_parse_compose_args(argv))
        sys.stdout.buffer.write(data)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
