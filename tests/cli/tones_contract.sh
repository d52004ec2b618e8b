#!/usr/bin/env bash
# `sonvale-cli tones` as a user meets it: outputs, exit statuses and error lines,
# in English and in Chinese.
set -uo pipefail
cli=${SONVALE_CLI:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

check() {  # check NAME EXPECTED_STATUS COMMAND...
    local name=$1 expected=$2
    shift 2
    "$@" <"${stdin:-/dev/null}" >"$work/out" 2>"$work/err"
    local status=$?
    if [[ $status -ne $expected ]]; then
        echo "FAIL $name: status $status, expected $expected"; cat "$work/err"; failures=$((failures + 1))
    fi
}
expect_grep() {  # expect_grep NAME PATTERN FILE
    grep -q -- "$2" "$3" || { echo "FAIL $1: no '$2' in $3"; cat "$3"; failures=$((failures + 1)); }
}
expect_lines() {  # expect_lines NAME COUNT FILE
    [[ $(wc -l <"$3") -eq $2 ]] || { echo "FAIL $1: $(wc -l <"$3") lines in $3, expected $2"; cat "$3"; failures=$((failures + 1)); }
}

printf '登鹳雀楼\n\n白日依山尽，白河入海流。\n欲穷千里目，更上一层楼。\n' >"$work/poem.txt"

# JSON: the whole object for a poem with a 孤平 line
check "json" 0 "$cli" tones "$work/poem.txt" --json
cat >"$work/expected.json" <<'JSON'
{"title": "登鹳雀楼", "author": null, "dropped": [],
 "form": 1, "formName": "五言绝句", "template": "仄起首句不入韵", "rhymeGroup": "下平十一尤", "lines": [
  {"text": "白日依山尽", "tones": "仄仄平平仄", "sources": "tttts", "flags": [], "rhyme": null},
  {"text": "白河入海流", "tones": "仄平仄仄平", "sources": "ttttt", "flags": [0], "rhyme": "下平十一尤"},
  {"text": "欲穷千里目", "tones": "仄平平仄仄", "sources": "tsttt", "flags": [], "rhyme": null},
  {"text": "更上一层楼", "tones": "平仄仄平平", "sources": "uttss", "flags": [], "rhyme": "下平十一尤"}
]}
JSON
cmp -s "$work/out" "$work/expected.json" || { echo "FAIL json output"; diff "$work/out" "$work/expected.json"; failures=$((failures + 1)); }
if command -v python3 >/dev/null; then
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/out" || { echo "FAIL json does not parse"; failures=$((failures + 1)); }
fi

# standard input, plain output with marks, the form and the rhyme group
stdin="$work/poem.txt" check "plain from stdin" 0 "$cli" tones -
expect_grep "title first" "^登鹳雀楼$" "$work/out"
expect_grep "characters" "^白  河  入  海  流$" "$work/out"
expect_grep "flag mark" "^仄^ 平  仄  仄  平$" "$work/out"
expect_grep "form" "^Form: 五言绝句 (仄起首句不入韵)$" "$work/out"
expect_grep "rhyme group" "^Rhyme group: 下平十一尤$" "$work/out"
stdin="$work/poem.txt" check "no file means stdin" 0 "$cli" tones --json
cmp -s "$work/out" "$work/expected.json" || { echo "FAIL stdin json"; failures=$((failures + 1)); }

# a pasted ci: title and poet lines, notes left out, the rhymes by 部
printf '如梦令\n[宋] 李清照\n常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。\n争渡，争渡，惊起一滩鸥鹭。\n注释\n溪亭：临水的亭台。\n' >"$work/ci.txt"
check "ci json" 0 "$cli" tones "$work/ci.txt" --json
expect_grep "ci title, poet, notes" '^{"title": "如梦令", "author": "李清照", "dropped": \["注释", "溪亭：临水的亭台。"\],$' "$work/out"
expect_grep "ci form and 部" '"formName": "长短句", "template": null, "rhymeGroup": "第四部"' "$work/out"
expect_grep "ci rhyme" '"text": "争渡", .*"rhyme": "第四部"' "$work/out"
expect_grep "ci no rhyme" '"text": "兴尽晚回舟", .*"rhyme": null' "$work/out"
LANG=zh_CN.UTF-8 check "ci plain" 0 "$cli" tones "$work/ci.txt"
expect_grep "poet under the title" "^李清照$" "$work/out"
expect_grep "rhyme group in Chinese" "^韵部：第四部$" "$work/out"
expect_grep "left out named" "^未作诗句而略去 2 行，含诗后的注释等$" "$work/out"
expect_grep "left out listed" "^  溪亭：临水的亭台。$" "$work/out"
printf '静夜思\n\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n' >"$work/jys.txt"
check "古绝" 0 "$cli" tones "$work/jys.txt"
expect_grep "古绝 named" "^Form: 五言古绝$" "$work/out"

# --tone: index 5 is 白 of the second line
check "override" 0 "$cli" tones "$work/poem.txt" --json --tone 5=平 --tone=0=平
expect_grep "override applied" '"tones": "平平仄仄平", "sources": "otttt", "flags": \[\]' "$work/out"
expect_grep "override of the first" '"tones": "平仄平平仄", "sources": "ottts"' "$work/out"

# Chinese messages and output
LANG=zh_CN.UTF-8 check "plain in Chinese" 0 "$cli" tones "$work/poem.txt"
expect_grep "form in Chinese" "^体裁：五言绝句（仄起首句不入韵）$" "$work/out"
expect_grep "flag explained" "孤平：第一字应平" "$work/out"
printf '\n\n' >"$work/blank.txt"
LANG=zh_CN.UTF-8 check "no Han in Chinese" 1 "$cli" tones "$work/blank.txt"
expect_grep "Chinese error" "文本中没有汉字" "$work/err"
expect_lines "one error line" 1 "$work/err"
LANGUAGE=zh_CN LANG=en_US.UTF-8 check "LANGUAGE first" 1 "$cli" tones "$work/blank.txt"
expect_grep "LANGUAGE wins" "文本中没有汉字" "$work/err"

# input that cannot be read: status 1 and one line naming the problem
check "missing file" 1 "$cli" tones "$work/none.txt"
expect_grep "missing named" "none.txt" "$work/err"
expect_lines "missing one line" 1 "$work/err"
check "folder" 1 "$cli" tones "$work"
check "empty" 1 "$cli" tones /dev/null
expect_grep "empty named" "no Chinese character" "$work/err"
printf 'abc, def.\n' >"$work/latin.txt"
check "no Han" 1 "$cli" tones "$work/latin.txt"
printf '明月\xff光\n' >"$work/bad.txt"
check "not UTF-8" 1 "$cli" tones "$work/bad.txt"
expect_grep "UTF-8 named" "not valid UTF-8 (byte 7)" "$work/err"
printf '一二三四五六七八九十一二三四\n' >"$work/long.txt"
check "line too long" 1 "$cli" tones "$work/long.txt"
expect_grep "line limit named" "line 1 has 14 characters, more than the 13" "$work/err"
for i in $(seq 17); do printf '明月。\n\n'; done >"$work/stanzas.txt"
check "too many sections" 1 "$cli" tones "$work/stanzas.txt"
expect_grep "section limit named" "needs 17 sections, at most 16" "$work/err"
head -c 2000000 /dev/zero | tr '\0' 'a' >"$work/huge.txt"
check "huge input" 1 "$cli" tones "$work/huge.txt"
expect_lines "huge one line" 1 "$work/err"

# bad arguments: status 2 and one line
check "unknown option" 2 "$cli" tones "$work/poem.txt" --colour
expect_grep "option named" "unknown option --colour" "$work/err"
expect_lines "unknown option one line" 1 "$work/err"
check "two files" 2 "$cli" tones "$work/poem.txt" "$work/poem.txt"
check "tone without value" 2 "$cli" tones "$work/poem.txt" --tone
for bad in 5 =平 x=平 5=上 5=平平 -1=仄 12345678901=平; do
    check "bad --tone $bad" 2 "$cli" tones "$work/poem.txt" --tone "$bad"
    expect_grep "bad --tone $bad named" "tone" "$work/err"
done
check "index beyond the poem" 2 "$cli" tones "$work/poem.txt" --tone 20=平
expect_grep "index named" "20" "$work/err"
check "help" 0 "$cli" tones --help
expect_grep "usage" "Usage: sonvale-cli tones" "$work/out"

[[ $failures -eq 0 ]] && echo "tones contract: all passed"
exit $((failures > 0))
