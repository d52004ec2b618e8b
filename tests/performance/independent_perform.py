#!/usr/bin/env python3
"""Independent model of `sonvale-cli perform --virtual-time`.

Builds a fresh song and the document's playback objects, applies one press
of 作曲/继续 with the given control-panel texts, then runs the performer on a
virtual clock until the K-th composed piece has been played to its end
(right after its end-of-piece chord release, before the 2000 ms wait), and
returns the log the command writes:

    <ms> <hex>        one short MIDI message handed to the device
    <ms> PIECE_READY  one notice of a new piece

Command line:

    independent_perform.py --pieces K [--clock S] [--tempo-text T]
        [--rhythm-text T] [--form-text T] [--key-text T] [--mode-text T]
        [--instrument-text T]

The composition engine is taken from tests/engine/reference_engine.py.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', 'engine'))
import reference_engine as ref  # noqa: E402

RANDOM = '随机'

TEMPO_ITEMS = {'%dBPM' % t: t for t in range(10, 201, 10)}
RHYTHM_ITEMS = {'长节奏': 8, '短节奏': 4, '超短节奏': 2}
FORM_ITEMS = {'五言绝句': 1, '七言绝句': 2, '五言律诗': 3, '七言律诗': 4,
              '五言古体': 5, '七言古体': 6, '小令': 7}
KEY_ITEMS = {'1=C': 0, '1=D': 2, '1=E': 4, '1=F': 5, '1=G': 7, '1=A': 9,
             '1=B': 11}
INSTRUMENT_ITEMS = {'钢琴': 0, '长笛': 73, '筝': 107, '吉他': 25, '小提琴': 40,
                    '人声啊': 52, '小号': 56, '雨声': 96, '鸟鸣': 123}
MODE_ITEMS = {
    '正宫': (0, 1), '高宫': (1, 1), '中吕宫': (3, 1), '道宫': (5, 1),
    '南吕宫': (7, 1), '仙吕宫': (8, 1), '黄钟宫': (10, 1),
    '大石调': (0, 2), '高大石调': (1, 2), '双调': (3, 2), '小石调': (5, 2),
    '歇指调': (7, 2), '商调': (8, 2), '越调': (10, 2),
    '般涉调': (0, 6), '高般涉调': (1, 6), '中吕调': (3, 6), '正平调': (5, 6),
    '高平调': (7, 6), '仙吕调': (8, 6), '羽调': (10, 6),
}

CHORD_TRIADS = [(0, 4, 7), (2, 5, 9), (4, 7, 11), (5, 9, 12),
                (7, 11, 14), (9, 12, 16), (11, 14, 17)]

DEGREE_NOTE = {1: 60, 2: 62, 3: 64, 5: 67, 6: 69}


class Voice:
    def __init__(self, log, channel_table):
        self.log = log
        self.enabled = 1
        self.program = 0
        self.channel = 0
        for i in range(16):
            if channel_table[i] == -1:
                channel_table[i] = 0
                self.channel = i
                break
        channel_table[self.channel] = self.program
        self.channel_table = channel_table
        self.log.send(0xC0 + self.channel + self.program * 256)

    def set_program(self, program):
        self.program = program
        self.channel_table[self.channel] = program
        self.log.send(0xC0 + self.channel + program * 256)

    def send_note(self, note, velocity):
        c = self.channel
        if velocity > 0:
            self.log.send((0x90 + c) + note * 256 + min(velocity, 127) * 65536)
        elif velocity == 0:
            self.log.send((0x80 + c) + note * 256)
        else:
            self.set_program(note)


class Log:
    def __init__(self):
        self.now = 0
        self.lines = []

    def send(self, packed):
        self.lines.append('%d %08x' % (self.now, packed & 0xFFFFFFFF))

    def notice(self):
        self.lines.append('%d PIECE_READY' % self.now)

    def sleep(self, ms):
        self.now += ms


def degree_to_midi(song, degree):
    base = DEGREE_NOTE.get(degree & 0xFFFF)
    return 0 if base is None else base + song.key_offset


def perform(pieces, clock=0, tempo_text=RANDOM, rhythm_text=RANDOM,
            form_text=RANDOM, key_text=RANDOM, mode_text=RANDOM,
            instrument_text='筝'):
    """Returns the list of log lines."""
    log = Log()
    song = ref.Song()          # form 7, tempo 90, unit 4, key 0, mode 0
    eng = ref.Engine(song)     # its generator is the performer thread's (state 1)
    rng = eng.rng

    # Document construction.
    channel_table = [-1] * 16
    Voice(log, channel_table)                        # stand-alone voice
    voices = [Voice(log, channel_table) for _ in range(16)]
    voices[0].program = 107
    voices[1].program = 0
    random_key = random_form = random_rhythm = random_tempo = 1

    # One press of 作曲/继续.
    random_tempo = 0
    if tempo_text == RANDOM:
        random_tempo = 1
    elif tempo_text in TEMPO_ITEMS:
        song.tempo = TEMPO_ITEMS[tempo_text]
    random_rhythm = 0
    if rhythm_text == RANDOM:
        random_rhythm = 1
    elif rhythm_text in RHYTHM_ITEMS:
        song.note_unit = RHYTHM_ITEMS[rhythm_text]
    if instrument_text in INSTRUMENT_ITEMS:
        voices[0].program = INSTRUMENT_ITEMS[instrument_text]
    voices[0].set_program(voices[0].program)
    random_form = 0
    if form_text == RANDOM:
        random_form = 1
    elif form_text in FORM_ITEMS:
        song.form = FORM_ITEMS[form_text]
    random_key = 0
    if key_text == RANDOM:
        random_key = 1
    elif key_text in KEY_ITEMS:
        song.key_offset = KEY_ITEMS[key_text]
    if mode_text in MODE_ITEMS:
        song.key_offset, song.mode = MODE_ITEMS[mode_text]

    # The performer thread (playing 1, looping 0).
    melody, chords = voices[0], voices[1]
    chord_notes = []
    composed = 0
    while True:
        s = song
        if s.cur_note >= 0:
            sec, l, n = s.cur_section, s.cur_line, s.cur_note
            if s.note_count[sec][l] >= 0:
                c = s.chord[sec][l][n]
                if c > 0:
                    if s.current_chord > 0:
                        for note in chord_notes:
                            chords.send_note(note, 0)
                    s.current_chord = c
                    row = c if 1 <= c <= 7 else 1
                    vel = s.velocity[sec][l][n]
                    v = (4 * vel) // 5 if vel >= 0 else -((-4 * vel) // 5)
                    chord_notes = []
                    for t in CHORD_TRIADS[row - 1]:
                        note = 48 + s.key_offset + t
                        chords.send_note(note, v)
                        chord_notes.append(note)
                        log.sleep(rng.next() % 5)
                k = degree_to_midi(s, s.pitch[sec][l][n])
                melody.send_note(k, s.velocity[sec][l][n])
                u = (6000 // s.tempo) // 2
                log.sleep(u * s.duration[sec][l][n])
                melody.send_note(k, 0)
            s.cur_note -= 1
            continue
        # Advance past a finished line.
        s.cur_line += 1
        if s.cur_line < s.line_count[s.cur_section]:
            s.cur_note = s.note_count[s.cur_section][s.cur_line] - 1
            continue
        s.cur_section += 1
        s.cur_line = 0
        if s.cur_section < s.section_count:
            s.cur_note = s.note_count[s.cur_section][0] - 1
            continue
        # End of the piece.
        if s.current_chord > 0:
            for note in chord_notes:
                chords.send_note(note, 0)
            s.current_chord = 0
        s.cur_section = 0
        s.cur_line = 0
        s.cur_note = s.note_count[0][0] - 1
        if composed == pieces:
            break
        log.sleep(2000)
        if random_key:
            s.key_offset = rng.next() % 12
        s.mode = 1
        if random_tempo:
            s.tempo = (rng.next() % 3 + 6) * 10
        if random_rhythm:
            s.note_unit = 2 ** (rng.next() % 2 + 2)
        if random_form:
            form_request = 7 if rng.next() % 3 == 0 else rng.next() % 7 + 1
        else:
            form_request = 0
        eng.generate_piece(form_request, clock)
        composed += 1
        log.notice()
    return log.lines


def main(argv):
    names = {'--pieces': 'pieces', '--clock': 'clock',
             '--tempo-text': 'tempo_text', '--rhythm-text': 'rhythm_text',
             '--form-text': 'form_text', '--key-text': 'key_text',
             '--mode-text': 'mode_text', '--instrument-text': 'instrument_text'}
    opts = {'pieces': 1}
    i = 0
    while i < len(argv):
        if argv[i] not in names or i + 1 >= len(argv):
            sys.stderr.write(__doc__)
            return 2
        key = names[argv[i]]
        opts[key] = int(argv[i + 1]) if key in ('pieces', 'clock') else argv[i + 1]
        i += 2
    for line in perform(**opts):
        print(line)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
