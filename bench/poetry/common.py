"""What the ci and pasted-shape benchmarks share: their command line, a
conversion to traditional characters (Unihan's kTraditionalVariant) and one
run of `sonvale-cli tones --json`."""

import argparse
import json
import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(root, "poetry"))
import make_tone_table as tables  # noqa: E402


def parse_args(doc, more=()):
    """The options (`more`: (name, keywords) of further ones), and for each
    script its name and a function converting simplified text to it."""
    parser = argparse.ArgumentParser(description=doc)
    parser.add_argument("cli")
    parser.add_argument("--unihan", default="/usr/share/unicode")
    parser.add_argument("--verbose", action="store_true")
    for name, keywords in more:
        parser.add_argument(name, **keywords)
    args = parser.parse_args()
    variants = tables.read_unihan(args.unihan, "Variants", ["kTraditionalVariant"])
    traditional = {chr(cp): chr(tables.variant_targets(v)[0])
                   for cp, v in variants["kTraditionalVariant"].items()}
    scripts = [("simplified", lambda s: s),
               ("traditional", lambda s: "".join(traditional.get(c, c) for c in s))]
    return args, scripts


def tones(cli, text):
    """The reading as `tones --json` prints it, or None when the text is refused."""
    done = subprocess.run([cli, "tones", "--json"], input=text.encode(), capture_output=True)
    return json.loads(done.stdout) if done.returncode == 0 else None
