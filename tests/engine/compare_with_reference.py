#!/usr/bin/env python3
"""Compares `sonvale-cli compose` with the Python reference engine byte for byte.

Usage: compare_with_reference.py PATH/TO/sonvale-cli [--seed N] [--quick]

Runs a fixed, seeded list of cases (every form by request and by the stored
form, random form requests, note units in and out of range, the seed counter
wrapping, keys, tempos and modes including negative values, extreme clocks),
each as one process composing many pieces with --count.  For every case the
output of the C++ program is compared with reference_engine.compose().

Prints a summary; on mismatches prints each differing case with its command,
the first differing byte offset and the piece, line, slot and field it falls
in, with both values.  Exits 1 on any mismatch, 2 on a usage or run error.
"""

import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_engine as ref  # noqa: E402

INT32_MIN = -2147483648
INT32_MAX = 2147483647


def build_cases(rnd, quick=False):
    scale = 0.2 if quick else 1.0

    def n(k):
        return max(1, int(k * scale))

    def clock():
        return rnd.randrange(0, 1 << 32)

    def counter():
        return rnd.randrange(0, 10001)

    cases = []

    def add(count, **opts):
        opts['count'] = count
        cases.append(opts)

    # Every form by request 1..7, and by the default stored form (7).
    for req in range(0, 8):
        for _ in range(4):
            add(n(400), clock=clock(), counter=counter(), form_request=req)
    # Every form stored with --form and request 0; also stored forms outside
    # 1..7 (no generator runs).
    for f in range(1, 8):
        for _ in range(3):
            add(n(400), clock=clock(), counter=counter(), form_request=0, form=f)
    for f in (0, 8, -3, INT32_MAX, INT32_MIN):
        add(3, clock=clock(), counter=counter(), form_request=0, form=f)
    # Random form requests.
    for req in (-1, 8, 9, 100, INT32_MAX, INT32_MIN):
        for _ in range(3):
            add(n(400), clock=clock(), counter=counter(), form_request=req)
    # Note units in and out of range, for every form and random forms.
    for unit in (2, 3, 4, 5, 6, 7, 8, 0, 1, 9, -4, 16, INT32_MIN, INT32_MAX):
        for req in (0, 1, 2, 3, 4, 5, 6, 7, -1):
            add(n(40), clock=clock(), counter=counter(), form_request=req, note_unit=unit)
        # Stored form instead of request, unit out of range, one piece each
        # so that the repair draw is seen on a fresh song.
        for f in range(1, 8):
            add(1, clock=clock(), counter=counter(), form=f, note_unit=unit)
    # Seed counter wrapping from 10000 to 0.
    for start in (9950, 9990, 9999, 10000):
        for req in (0, -1, 3):
            add(n(100) if start < 9990 else 50, clock=clock(), counter=start,
                form_request=req)
    # Keys, tempos and modes, including negative and extreme values.
    for key, tempo, mode in ((0, 90, 0), (11, 200, 1), (-3, -40, -6), (5, 0, 6),
                             (INT32_MAX, INT32_MIN, 3), (INT32_MIN, INT32_MAX, INT32_MIN),
                             (7, 1, 5), (-1, -1, -1)):
        add(n(50), clock=clock(), counter=counter(), form_request=-1,
            key=key, tempo=tempo, mode=mode)
    # Extreme and small clocks; clock + counter crossing 2^32.
    for c in (0, 1, 4294967295, 4294967290, 2147483647, 2147483648):
        add(n(100), clock=c, counter=counter(), form_request=-1)
    add(40, clock=4294967280, counter=0, form_request=7)
    add(40, clock=4294967295, counter=9980, form_request=-1)
    # Seeds found to reach rare paths of the finishing pass: the closing line's
    # cadence entered right after the tonic chord (lines of 2, 3, 5, 6, 7 notes).
    for c in (2255, 62473, 90727, 22707, 71383, 75561, 50423, 103908, 78177,
              82856, 119112, 149983):
        add(1, clock=c, counter=0, form_request=7)
    # A stored form outside 1..7 with a note unit outside 2..8 (nothing repairs it).
    add(2, clock=clock(), counter=counter(), form=0, note_unit=0, key=-7, tempo=0, mode=9)
    # Many single pieces from a fresh song (each starts from the defaults).
    for _ in range(n(300)):
        add(1, clock=clock(), counter=counter(), form_request=rnd.choice([0, 1, 2, 3, 4, 5, 6, 7, -1]))
    return cases


OPTION_NAMES = [('clock', '--clock'), ('counter', '--counter'),
                ('form_request', '--form-request'), ('form', '--form'),
                ('note_unit', '--note-unit'), ('key', '--key'), ('tempo', '--tempo'),
                ('mode', '--mode'), ('count', '--count')]


def refused_by_command_line(case):
    """Values that would make a file no reader accepts, or a piece without a key
    or form name, are refused by compose itself (exit 2, nothing written)."""
    return (('form' in case and not 1 <= case['form'] <= 7)
            or ('key' in case and not 0 <= case['key'] <= 11)
            or ('tempo' in case and case['tempo'] < 1)
            or case['count'] < 1)


def command_line(cli, case):
    args = [cli, 'compose']
    for key, flag in OPTION_NAMES:
        if key in case:
            args += [flag, str(case[key])]
    return args


def locate(data, offset):
    """Describes where byte `offset` lies in concatenated song files."""
    try:
        pieces = ref.decode(data)
    except Exception:  # truncated or malformed output
        return 'offset %d (output not decodable)' % offset
    for pi, p in enumerate(pieces):
        if not (p['start'] <= offset < p['end']):
            continue
        rel = offset - p['start']
        if rel < 28:
            field = ['keyOffset', 'mode', 'tempo', 'noteUnit', 'form',
                     'anchorDegree', 'sectionCount'][rel // 4]
            return 'piece %d header field %s' % (pi, field)
        for si, sec in enumerate(p['sections']):
            for li, notes in enumerate(sec):
                for ni, note in enumerate(notes):
                    o = note[4]
                    if o <= offset < o + 14:
                        r = offset - o
                        fld = 'pitch' if r < 2 else 'duration' if r < 6 else \
                            'velocity' if r < 10 else 'chord'
                        return ('piece %d section %d line %d slot %d (of %d) field %s'
                                % (pi, si, li, ni, len(notes), fld))
        return 'piece %d structure (a count)' % pi
    return 'offset %d beyond the decoded pieces' % offset


def piece_at(data, offset):
    try:
        for pi, p in enumerate(ref.decode(data)):
            if p['start'] <= offset < p['end'] or (offset >= p['start'] and
                                                    offset == len(data)):
                return ref.format_piece(p)
    except Exception:
        pass
    return '(not decodable)'


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    cli = argv[1]
    seed = 20240601
    quick = False
    i = 2
    while i < len(argv):
        if argv[i] == '--seed' and i + 1 < len(argv):
            seed = int(argv[i + 1])
            i += 2
        elif argv[i] == '--quick':
            quick = True
            i += 1
        else:
            sys.stderr.write('unknown argument %s\n' % argv[i])
            return 2
    if not os.access(cli, os.X_OK):
        sys.stderr.write('not an executable: %s\n' % cli)
        return 2

    rnd = random.Random(seed)
    cases = build_cases(rnd, quick)
    t0 = time.time()
    pieces = 0
    mismatches = []
    for case in cases:
        args = command_line(cli, case)
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if refused_by_command_line(case):
            if proc.returncode != 2 or proc.stdout:
                mismatches.append((case, args, None, 'expected a refusal (exit 2, no output), '
                                   'got exit %d and %d bytes' % (proc.returncode, len(proc.stdout))))
            continue
        expected = ref.compose(**case)
        pieces += case['count']
        if proc.returncode != 0:
            mismatches.append((case, args, None, 'exit status %d: %s'
                               % (proc.returncode, proc.stderr.decode(errors='replace').strip())))
            continue
        actual = proc.stdout
        if actual != expected:
            off = next((k for k in range(min(len(actual), len(expected)))
                        if actual[k] != expected[k]), min(len(actual), len(expected)))
            where = locate(expected, off)
            detail = ('first difference at byte %d (expected %d bytes, got %d): %s'
                      % (off, len(expected), len(actual), where))
            mismatches.append((case, args, off, detail, expected, actual))

    elapsed = time.time() - t0
    print('compared %d cases, %d pieces in %.1f s' % (len(cases), pieces, elapsed))
    if not mismatches:
        print('all outputs agree')
        return 0
    print('%d case(s) differ' % len(mismatches))
    for k, m in enumerate(mismatches):
        case, args, off, detail = m[:4]
        print('--- mismatch %d: %s' % (k + 1, ' '.join(args)))
        print('    ' + detail)
        if k == 0 and off is not None:
            expected, actual = m[4], m[5]
            print('  expected piece:')
            print(piece_at(expected, off))
            print('  actual piece:')
            print(piece_at(actual, off))
        if k >= 30:
            print('... %d more' % (len(mismatches) - k - 1))
            break
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
