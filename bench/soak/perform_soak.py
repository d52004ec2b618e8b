#!/usr/bin/env python3
"""Soak run of the jukebox: `sonvale-cli perform --virtual-time` for many
pieces with the log going to a file, and the peak resident memory of the run
against that of a run of the first 100 pieces. Memory should stay flat (the
goal is within 1 MB), since the log is written as it grows.

Usage: perform_soak.py SONVALE_CLI [--pieces N] [--first M] [--clock SECONDS]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def peak_rss_kib(cli, pieces, clock, folder):
    """Peak RSS in KiB of one run, its time in seconds and its log's size."""
    log = os.path.join(folder, 'log-%d' % pieces)
    command = [cli, 'perform', '--virtual-time', '--pieces', str(pieces), '--clock', str(clock),
               '--log', log]
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.execv(cli, command)
    _, status, usage = os.wait4(pid, 0)
    seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit('%s failed with %d' % (' '.join(command), os.waitstatus_to_exitcode(status)))
    size = os.path.getsize(log)
    os.remove(log)
    return usage.ru_maxrss, seconds, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('cli')
    parser.add_argument('--pieces', type=int, default=10000)
    parser.add_argument('--first', type=int, default=100)
    parser.add_argument('--clock', type=int, default=1700000000)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix='sonvale-soak-') as folder:
        first, first_seconds, first_size = peak_rss_kib(options.cli, options.first, options.clock,
                                                        folder)
        last, last_seconds, last_size = peak_rss_kib(options.cli, options.pieces, options.clock,
                                                     folder)
    growth = last - first
    print('pieces %d: peak RSS %d KiB, %.1f s, log %.1f MB' %
          (options.first, first, first_seconds, first_size / 1e6))
    print('pieces %d: peak RSS %d KiB, %.1f s, log %.1f MB' %
          (options.pieces, last, last_seconds, last_size / 1e6))
    print('growth: %+d KiB (goal: within 1024 KiB) %s' %
          (growth, 'flat' if growth <= 1024 else 'NOT FLAT'))
    return 0 if growth <= 1024 else 1


if __name__ == '__main__':
    sys.exit(main())
