#!/usr/bin/env bash
# Every message marked for translation in the sources has a Chinese translation
# in the catalogue, and the catalogue is a well-formed .po file.
set -euo pipefail
root=${1:?source folder}
po="$root/resources/translations/zh_CN.po"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

msgfmt --check --output-file=/dev/null "$po"

mapfile -t sources < <(cd "$root" && find . \( -path './build*' -o -path ./tests -o -path ./fuzz \
    -o -path ./.git \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
(cd "$root" && LC_ALL=C.UTF-8 xgettext --language=C++ --from-code=UTF-8 \
    --keyword=Translate:1 --keyword=Tr:1 --keyword=Noop:1 --no-wrap \
    --output="$work/marked.pot" "${sources[@]}" 2>/dev/null)
[[ -s "$work/marked.pot" ]] || { echo "no marked messages found"; exit 1; }
msgattrib --translated --no-fuzzy --no-wrap --output-file="$work/done.po" "$po"

python3 - "$work/marked.pot" "$work/done.po" <<'PY'
import re
import sys

def msgids(path):
    text = open(path, encoding="utf-8").read()
    ids = set()
    for block in re.findall(r'^msgid ((?:".*"\n)+)', text, flags=re.M):
        ids.add("".join(re.findall(r'^"(.*)"$', block, flags=re.M)))
    return ids - {""}

missing = sorted(msgids(sys.argv[1]) - msgids(sys.argv[2]))
for message in missing:
    print("no translation for:", message)
sys.exit(1 if missing else 0)
PY
