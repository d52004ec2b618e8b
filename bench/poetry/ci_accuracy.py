#!/usr/bin/env python3
"""How well `sonvale-cli tones` finds the rhymes of ci: the 部 of the 词林正韵
found, and the precision and recall of the rhyme characters marked, on the ci
in bench/poetry/ci.txt (typed from public-domain texts) and on any ci of the two
collections in resources/pingze, in simplified and in traditional characters
(converted with Unihan's kTraditionalVariant here, at bench time).

Usage: bench/poetry/ci_accuracy.py SONVALE_CLI [--unihan DIR] [--set FILE] [--verbose]
"""

import os
import sys

from common import parse_args, root, tables, tones

here = os.path.dirname(os.path.abspath(__file__))

NUMERALS = "一二三四五六七八九十"


def group_name(number):
    tens, units = divmod(number, 10)
    text = ("十" if tens == 1 else "") + (NUMERALS[units - 1] if units else "")
    return f"第{text}部"


def read_set(path):
    """(部 number or None for a change of rhyme, rhyme characters, text) per ci."""
    entries = []
    for block in open(path, encoding="utf-8").read().split("%%\n"):
        lines = [line for line in block.split("\n") if not line.startswith("#")]
        while lines and not lines[0].strip():
            lines.pop(0)
        if not lines:
            continue
        head = lines[0].split()
        assert head[0] == "=", lines[0]
        group = None if head[1] == "换" else int(head[1])
        entries.append((group, head[2], "\n".join(lines[1:])))
    return entries


def expected_positions(lines, rhymes):
    """The line indices whose last characters are the rhymes, matched in order."""
    positions, k = set(), 0
    for i, line in enumerate(lines):
        if k < len(rhymes) and line and line[-1] == rhymes[k]:
            positions.add(i)
            k += 1
    return positions if k == len(rhymes) else None


def main():
    args, scripts = parse_args(__doc__, [("--set", {"default": os.path.join(here, "ci.txt"),
                                                     "help": "the ci to read, as ci.txt"})])

    # The two MIT collections hold shi only; counted so that the figure says so.
    collection_ci = 0
    for name in ("tangshisanbaishou.json", "qianjiashi.json"):
        for kind, _, _ in tables.collection_poems(os.path.join(root, "resources/pingze", name)):
            collection_ci += kind in ("詞", "词", "宋詞", "宋词")
    print(f"ci in the two collections of resources/pingze: {collection_ci}")

    entries = read_set(args.set)
    figures = {}
    for script, convert in scripts:
        found = clear = marked = right = wanted = 0
        for group, rhymes, text in entries:
            result = tones(args.cli, convert(text))
            if result is None:
                print(f"{script}: not read: {text.splitlines()[0]}")
                continue
            lines = [line["text"] for line in result["lines"]]
            want = expected_positions(lines, convert(rhymes))
            if want is None:
                sys.exit(f"ci.txt: rhymes {rhymes} not at line ends of {text.splitlines()[0]}")
            got = {i for i, line in enumerate(result["lines"]) if line["rhyme"]}
            if group is not None:
                clear += 1
                found += result["rhymeGroup"] == group_name(group)
            marked += len(got)
            right += len(got & want)
            wanted += len(want)
            if args.verbose and (got != want or (group and result["rhymeGroup"] != group_name(group))):
                print(f"  {text.splitlines()[0]}: 部 {result['rhymeGroup']} (want "
                      f"{group_name(group) if group else '换'}), marked but not rhymes "
                      f"{[lines[i][-1] for i in sorted(got - want)]}, rhymes not marked "
                      f"{[lines[i][-1] for i in sorted(want - got)]}")
        figures[script] = (found, clear, right, marked, wanted)
    def share(good, total):
        return f"{good} / {total} = " + (f"{100.0 * good / total:.2f} %" if total else "n/a")

    for script, (found, clear, right, marked, wanted) in figures.items():
        print(f"{script}: ci read: {len(entries)}; 部 found for ci of one rhyme "
              f"{share(found, clear)}")
        print(f"{script}: rhyme characters marked: precision {share(right, marked)}, "
              f"recall {share(right, wanted)}")

if __name__ == "__main__":
    main()
