#!/usr/bin/env bash
# sonvale-cli ops and image, run as a user would. Needs SONVALE_CLI; WITH_QT=1
# also checks image.
set -uo pipefail
cli=${SONVALE_CLI:?}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Key 6, mode 1, tempo 90, unit 4, form 2, anchor 5; one section, one line of
# two notes: slot 1 (heard first) pitch 17 duration 2, slot 0 pitch 3 duration 8.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x00\\x00"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
{
    for v in 6 1 90 4 2 5 1 1 2; do le32 "$v"; done
    le16 3; le32 8; le32 100; le32 0
    le16 17; le32 2; le32 100; le32 0
} >"$dir/piece.song"

expected_screen='text 500 50 【1=#F  七言绝句  短节奏  90拍/分钟】
text 100 50 自动作曲第7首
line 50 140 50 190
text 71 120 .
text 68 150 1
line 68 200 76 200
text 86 150 3
text 122 150 -
line 158 140 158 190
extents 176 150'
expected_image='rect 0 0 212 270
text 550 50 1=#F  
text 50 50 【吟律坊】自动作曲第7首
line 50 140 50 190
text 71 120 .
text 68 150 1
line 68 200 76 200
text 86 150 3
text 122 150 -
line 158 140 158 190
extents 176 150'

out=$("$cli" ops "$dir/piece.song" --piece-number 7) || fail "ops exited with $?"
[[ "$out" == "$expected_screen" ]] || fail "ops output:"$'\n'"$out"
out=$("$cli" ops --image --piece-number=7 "$dir/piece.song") || fail "ops --image exited with $?"
[[ "$out" == "$expected_image" ]] || fail "ops --image output:"$'\n'"$out"

head -c 40 "$dir/piece.song" >"$dir/short.song"
for args in "$dir/missing.song" "$dir/short.song"; do
    "$cli" ops "$args" >/dev/null 2>&1
    [[ $? -eq 1 ]] || fail "ops $args should exit 1"
done
for args in "" "$dir/piece.song $dir/piece.song" "$dir/piece.song --piece-number x" \
    "$dir/piece.song --bogus"; do
    # shellcheck disable=SC2086
    "$cli" ops $args >/dev/null 2>&1
    [[ $? -eq 2 ]] || fail "ops $args should exit 2"
done

if [[ "${WITH_QT:-0}" == 1 ]]; then
    "$cli" image "$dir/piece.song" --output "$dir/out" 2>/dev/null || fail "image exited with $?"
    # BMP magic, then width 212 and height 270 at bytes 18 and 22.
    header=$(od -An -tx1 -N26 "$dir/out.bmp" 2>/dev/null | tr -d ' \n')
    [[ "$header" == 424d*d40000000e010000 ]] || fail "out.bmp header $header"
    "$cli" image "$dir/piece.song" >/dev/null 2>&1
    [[ $? -eq 2 ]] || fail "image without --output should exit 2"
    "$cli" image "$dir/piece.song" --output "$dir/none/x.bmp" >/dev/null 2>&1
    [[ $? -eq 1 ]] || fail "image into a missing folder should exit 1"
fi

[[ $failures -eq 0 ]] && echo "all passed"
exit $((failures > 0))
