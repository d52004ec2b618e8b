#!/usr/bin/env python3
"""Runs `sonvale-cli perform` for a table of cases and compares each log line
for line with the reference model. Usage: compare_perform.py SONVALE_CLI"""

import subprocess
import sys

from reference_performer import Model, RANDOM

DEFAULT_TEXTS = {'tempo': RANDOM, 'rhythm': RANDOM, 'instrument': '筝', 'form': RANDOM,
                 'key': RANDOM, 'mode': RANDOM}

# (pieces, clock, texts that differ from the panel at start)
CASES = [
    (0, 1700000000, {}),
    (1, 1700000000, {}),
    (12, 1700000000, {}),
    (6, 0, {}),
    (6, 4294967295, {}),
    (4, 1234567, {'tempo': '120BPM', 'rhythm': '超短节奏', 'form': '七言律诗'}),
    (4, 99, {'key': '1=G', 'mode': '双调', 'instrument': '鸟鸣'}),
    (3, 5, {'tempo': '200BPM', 'form': '小令', 'key': '1=B'}),
    (3, 77, {'tempo': '95BPM', 'rhythm': '', 'instrument': 'harp', 'form': 'x', 'key': '1=c',
             'mode': '随机 '}),
    (5, 31337, {'tempo': '10BPM', 'rhythm': '长节奏', 'form': '五言古体', 'key': '1=C'}),
    (8, 1699999999, {'mode': '羽调'}),
]


def main(cli):
    failures = 0
    for pieces, clock, changes in CASES:
        texts = dict(DEFAULT_TEXTS, **changes)
        expected = Model(clock).run(pieces, texts)
        command = [cli, 'perform', '--virtual-time', '--pieces', str(pieces), '--clock',
                   str(clock)]
        for name, text in changes.items():
            command += ['--%s-text' % name, text]
        result = subprocess.run(command, capture_output=True, text=True, check=False)
        actual = result.stdout.splitlines()
        if result.returncode != 0 or actual != expected:
            failures += 1
            print('MISMATCH: %s (exit %d)' % (' '.join(command), result.returncode))
            for i, (want, got) in enumerate(zip(expected + ['<end>'], actual + ['<end>'])):
                if want != got:
                    print('  line %d: expected %r, got %r' % (i + 1, want, got))
                    break
            if result.stderr:
                print('  stderr: ' + result.stderr.strip())
        else:
            print('ok: %d lines for %s' % (len(actual), ' '.join(command[2:])))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
