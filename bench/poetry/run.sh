#!/usr/bin/env bash
# Usage: bench/poetry/run.sh [BUILD_DIR]     default: build
# Speed and accuracy of reading poems, on the two collections in resources/pingze
# given in traditional and in simplified characters; ci rhymes on the ci of
# bench/poetry/ci.txt and ci_held_out.txt; pasted shapes (title, poet,
# numbering, notes).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$root" "$work/poems.txt" <<'PY'
import os, sys
root, out = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(root, "poetry"))
import make_tone_table as tables
variants = tables.read_unihan("/usr/share/unicode", "Variants", ["kSimplifiedVariant"])
simplified = {chr(cp): chr(tables.variant_targets(v)[0])
              for cp, v in variants["kSimplifiedVariant"].items()}
texts = []
for name in ("tangshisanbaishou.json", "qianjiashi.json"):
    for _, title, paragraphs in tables.collection_poems(os.path.join(root, "resources/pingze", name)):
        text = title + "\n\n" + "\n".join(paragraphs) + "\n"
        texts += [text, "".join(simplified.get(c, c) for c in text)]
open(out, "w", encoding="utf-8").write("\f".join(texts))
PY

echo "== speed"
"$build/bench/poetry/poetry_bench" "$work/poems.txt" 20
echo "== accuracy"
python3 "$root/bench/poetry/accuracy.py" "$build/cli/sonvale-cli"
echo "== ci rhymes"
python3 "$root/bench/poetry/ci_accuracy.py" "$build/cli/sonvale-cli"
echo "== ci rhymes, ci the reading was not tuned on"
python3 "$root/bench/poetry/ci_accuracy.py" "$build/cli/sonvale-cli" \
    --set "$root/bench/poetry/ci_held_out.txt" | tail -n 4
echo "== pasted shapes"
python3 "$root/bench/poetry/shapes.py" "$build/cli/sonvale-cli"
