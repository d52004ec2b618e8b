#!/usr/bin/env python3
"""Reference model of `sonvale-cli perform`: the document's playback objects,
one press of the compose button and the performer in virtual time, written
straight from the behaviour they must have, on top of the engine's reference
model. Prints the log that the program must print.

    reference_performer.py --pieces K --clock SECONDS [--tempo-text T] ...
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'engine'))
from reference_engine import Engine, MASK32  # noqa: E402

RANDOM = '随机'
TEMPI = {'%dBPM' % t: t for t in range(10, 201, 10)}
RHYTHMS = {'长节奏': 8, '短节奏': 4, '超短节奏': 2}
INSTRUMENTS = {'钢琴': 0, '长笛': 73, '筝': 107, '吉他': 25, '小提琴': 40, '人声啊': 52,
               '小号': 56, '雨声': 96, '鸟鸣': 123}
FORMS = {'五言绝句': 1, '七言绝句': 2, '五言律诗': 3, '七言律诗': 4, '五言古体': 5,
         '七言古体': 6, '小令': 7}
KEYS = {'1=C': 0, '1=D': 2, '1=E': 4, '1=F': 5, '1=G': 7, '1=A': 9, '1=B': 11}
MODES = {}
for names, mode in ((('正宫', '高宫', '中吕宫', '道宫', '南吕宫', '仙吕宫', '黄钟宫'), 1),
                    (('大石调', '高大石调', '双调', '小石调', '歇指调', '商调', '越调'), 2),
                    (('般涉调', '高般涉调', '中吕调', '正平调', '高平调', '仙吕调', '羽调'), 6)):
    for name, key in zip(names, (0, 1, 3, 5, 7, 8, 10)):
        MODES[name] = (key, mode)
TRIADS = [(0, 4, 7), (2, 5, 9), (4, 7, 11), (5, 9, 12), (7, 11, 14), (9, 12, 16), (11, 14, 17)]
MIDI_OF_DEGREE = {1: 60, 2: 62, 3: 64, 5: 67, 6: 69}


class Model:
    def __init__(self, clock):
        self.eng = Engine()
        self.song = self.eng.song
        self.clock = clock
        self.now = 0
        self.log = []
        self.table = [-1] * 16
        self.flags = {'key': 1, 'form': 1, 'rhythm': 1, 'tempo': 1}

    def post(self, value):
        self.log.append('%d %08x' % (self.now, value & MASK32))

    def new_voice(self):
        channel = 0
        for c in range(16):
            if self.table[c] == -1:
                channel = c
                break
        self.table[channel] = 0
        self.post(0xC0 + channel)
        return channel

    def send(self, channel, note, velocity):
        if velocity > 0:
            self.post(0x90 + channel + note * 256 + min(velocity, 127) * 65536)
        elif velocity == 0:
            self.post(0x80 + channel + note * 256)
        else:
            self.post(0xC0 + channel + note * 256)

    def compose_press(self, texts):
        s = self.song
        self.flags['tempo'] = int(texts['tempo'] == RANDOM)
        if texts['tempo'] in TEMPI:
            s.tempo = TEMPI[texts['tempo']]
        self.flags['rhythm'] = int(texts['rhythm'] == RANDOM)
        if texts['rhythm'] in RHYTHMS:
            s.note_unit = RHYTHMS[texts['rhythm']]
        if texts['instrument'] in INSTRUMENTS:
            self.program = INSTRUMENTS[texts['instrument']]
        self.post(0xC0 + self.melody + self.program * 256)
        self.flags['form'] = int(texts['form'] == RANDOM)
        if texts['form'] in FORMS:
            s.form = FORMS[texts['form']]
        self.flags['key'] = int(texts['key'] == RANDOM)
        if texts['key'] in KEYS:
            s.key_offset = KEYS[texts['key']]
        if texts['mode'] in MODES:
            s.key_offset, s.mode = MODES[texts['mode']]

    def run(self, pieces, texts):
        self.new_voice()                                   # the stand-alone voice
        voices = [self.new_voice() for _ in range(16)]
        self.melody, self.chords = voices[0], voices[1]
        self.program = 107
        self.compose_press(texts)
        s, rng = self.song, self.eng.rng
        chord_notes = []
        while True:
            if s.cur_note >= 0:
                sec, line, n = s.cur_section, s.cur_line, s.cur_note
                if s.note_count[sec][line] >= 0:
                    mark = s.chord[sec][line][n]
                    if mark > 0:
                        if s.current_chord > 0:
                            for note in chord_notes:
                                self.send(self.chords, note, 0)
                        s.current_chord = mark
                        row = TRIADS[mark - 1] if mark <= 7 else TRIADS[0]
                        v = math.trunc(s.velocity[sec][line][n] * 0.8)
                        chord_notes = []
                        for t in row:
                            note = 48 + s.key_offset + t
                            self.send(self.chords, note, v)
                            chord_notes.append(note)
                            self.now += rng.next() % 5
                    degree = s.pitch[sec][line][n]
                    k = MIDI_OF_DEGREE[degree] + s.key_offset if degree in MIDI_OF_DEGREE else 0
                    self.send(self.melody, k, s.velocity[sec][line][n])
                    self.now += (6000 // s.tempo) // 2 * s.duration[sec][line][n]
                    self.send(self.melody, k, 0)
                s.cur_note -= 1
                continue
            s.cur_line += 1
            if s.cur_line < s.line_count[s.cur_section]:
                s.cur_note = s.note_count[s.cur_section][s.cur_line] - 1
                continue
            s.cur_section += 1
            s.cur_line = 0
            if s.cur_section < s.section_count:
                s.cur_note = s.note_count[s.cur_section][0] - 1
                continue
            if s.current_chord > 0:
                for note in chord_notes:
                    self.send(self.chords, note, 0)
                s.current_chord = 0
            s.cur_section = s.cur_line = 0
            s.cur_note = s.note_count[0][0] - 1
            if s.piece_number >= pieces:
                return self.log
            self.now += 2000
            if self.flags['key']:
                s.key_offset = rng.next() % 12
            s.mode = 1
            if self.flags['tempo']:
                s.tempo = (rng.next() % 3 + 6) * 10
            if self.flags['rhythm']:
                s.note_unit = 2 ** (rng.next() % 2 + 2)
            request = 0
            if self.flags['form']:
                request = 7 if rng.next() % 3 == 0 else rng.next() % 7 + 1
            self.eng.generate_piece(request, self.clock)
            self.log.append('%d PIECE_READY' % self.now)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument('--pieces', type=int, required=True)
    parser.add_argument('--clock', type=int, required=True)
    texts = {'tempo': RANDOM, 'rhythm': RANDOM, 'instrument': '筝', 'form': RANDOM,
             'key': RANDOM, 'mode': RANDOM}
    for name in texts:
        parser.add_argument('--%s-text' % name, default=texts[name])
    args = parser.parse_args(argv)
    texts = {name: getattr(args, '%s_text' % name) for name in texts}
    for line in Model(args.clock).run(args.pieces, texts):
        print(line)


if __name__ == '__main__':
    main(sys.argv[1:])
