#!/usr/bin/env python3
"""Checks `sonvale-cli perform --virtual-time` against independent_perform.py.

    check_perform_independently.py PATH/TO/sonvale-cli [-v]

Runs many cases (clocks, piece counts, control-panel texts), compares the
logs line for line, prints the first difference of each failing case and
exits non-zero when any case differs.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import independent_perform as model  # noqa: E402

TEXT_OPTIONS = ('tempo_text', 'rhythm_text', 'form_text', 'key_text',
                'mode_text', 'instrument_text')

CLOCKS = [0, 1, 1700000000, 1671062400, 4294967295, 4294967290,
          4294967296, 4294967300, 2147483647, 2147483648]


def cases():
    out = []
    # Default texts: every K with several clocks.
    for clock in CLOCKS:
        for k in range(0, 7):
            out.append(dict(pieces=k, clock=clock))
    # Fixed texts, one at a time and combined.
    singles = [
        ('tempo_text', ['10BPM', '60BPM', '90BPM', '120BPM', '150BPM', '200BPM',
                        '95BPM', '90bpm', ' 90BPM', '', '随机 ']),
        ('rhythm_text', ['长节奏', '短节奏', '超短节奏', '中节奏', '']),
        ('form_text', ['五言绝句', '七言绝句', '五言律诗', '七言律诗', '五言古体',
                       '七言古体', '小令', '长短句', 'xyz']),
        ('key_text', ['1=C', '1=D', '1=E', '1=F', '1=G', '1=A', '1=B', '1=#C',
                      '1=g', '']),
        ('mode_text', ['正宫', '双调', '羽调', '高般涉调', '黄钟宫', '越调',
                       '宫', '']),
        ('instrument_text', ['钢琴', '长笛', '筝', '吉他', '小提琴', '人声啊',
                             '小号', '雨声', '鸟鸣', '二胡', '']),
    ]
    for name, texts in singles:
        for i, text in enumerate(texts):
            for clock, k in ((1700000000 + 37 * i, 3), (4294967294, 2)):
                out.append({'pieces': k, 'clock': clock, name: text})
    combos = [
        dict(tempo_text='90BPM', rhythm_text='长节奏', form_text='小令',
             key_text='1=G', mode_text='随机', instrument_text='钢琴'),
        dict(tempo_text='95BPM', rhythm_text='超短节奏', form_text='五言绝句',
             key_text='1=G', mode_text='双调', instrument_text='钢琴'),
        dict(tempo_text='200BPM', rhythm_text='超短节奏', form_text='七言律诗',
             key_text='1=B', mode_text='羽调', instrument_text='鸟鸣'),
        dict(tempo_text='10BPM', rhythm_text='长节奏', form_text='五言古体',
             key_text='1=C', instrument_text='雨声'),
        dict(tempo_text='60BPM', rhythm_text='短节奏', form_text='七言古体',
             key_text='95BPM', mode_text='高宫'),
        dict(tempo_text='120BPM', rhythm_text='x', form_text='x', key_text='x',
             mode_text='x', instrument_text='x'),
        dict(tempo_text='随机', rhythm_text='长节奏', form_text='随机',
             key_text='1=A', mode_text='中吕调'),
        dict(tempo_text='80BPM', rhythm_text='随机', form_text='七言绝句',
             key_text='随机', mode_text='正平调', instrument_text='小提琴'),
        dict(form_text='小令', rhythm_text='超短节奏'),
        dict(form_text='五言律诗', key_text='1=E', tempo_text='70BPM'),
    ]
    for i, c in enumerate(combos):
        for clock, k in ((0, 6), (1700001234 + i, 4), (4294967295 - i, 3),
                         (4294967296 + 5 * i, 1)):
            d = dict(c)
            d.update(pieces=k, clock=clock)
            out.append(d)
    return out


def command(cli, case):
    args = [cli, 'perform', '--virtual-time', '--pieces', str(case['pieces']),
            '--clock', str(case['clock'])]
    for name in TEXT_OPTIONS:
        if name in case:
            args += ['--' + name.replace('_', '-'), case[name]]
    return args


def show(args):
    return ' '.join(a if a and ' ' not in a else repr(a) for a in args)


def main(argv):
    if not argv:
        sys.stderr.write(__doc__)
        return 2
    cli = argv[0]
    verbose = '-v' in argv[1:]
    failed = 0
    lines = 0
    all_cases = cases()
    for case in all_cases:
        args = command(cli, case)
        expected = model.perform(**case)
        run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        actual = run.stdout.decode('utf-8', 'replace').splitlines()
        if run.returncode != 0:
            failed += 1
            print('FAIL (exit %d): %s\n  %s' % (run.returncode, show(args),
                                                run.stderr.decode('utf-8', 'replace').strip()))
            continue
        lines += min(len(expected), len(actual))
        if expected == actual:
            if verbose:
                print('ok   %s (%d lines)' % (show(args), len(actual)))
            continue
        failed += 1
        i = 0
        while i < len(expected) and i < len(actual) and expected[i] == actual[i]:
            i += 1
        exp = expected[i] if i < len(expected) else '<end of log>'
        act = actual[i] if i < len(actual) else '<end of log>'
        print('FAIL %s\n  line %d: expected %r, got %r (%d vs %d lines)'
              % (show(args), i + 1, exp, act, len(expected), len(actual)))
    print('%d cases, %d failed, %d lines compared' % (len(all_cases), failed, lines))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
