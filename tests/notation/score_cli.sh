#!/usr/bin/env bash
# sonvale-cli pdf, musicxml and image's picture formats, run as a user would.
# Needs SONVALE_CLI.
set -uo pipefail
cli=${SONVALE_CLI:?}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
status() {  # status EXPECTED COMMAND...
    local expected=$1
    shift
    "$@" >"$dir/out" 2>"$dir/err"
    local got=$?
    [[ $got -eq $expected ]] || { fail "$* exited $got, expected $expected"; cat "$dir/err"; }
}

"$cli" compose --clock 1700000000 --form-request 4 --output "$dir/piece.song" || fail "compose"

# The picture's size comes from the on-screen drawing: (extentX + 36) x (extentY + 120).
read -r _ ex ey < <("$cli" ops "$dir/piece.song" | grep '^extents')
width=$((ex + 36)) height=$((ey + 120))

# pdf: page sizes in points as the PDF states them.
for size in A4:595x842 Letter:612x792 A5:420x595; do
    name=${size%%:*} want=${size#*:}
    status 0 "$cli" pdf "$dir/piece.song" --output "$dir/$name.pdf" --page-size "$name"
    [[ $(head -c 5 "$dir/$name.pdf") == "%PDF-" ]] || fail "$name.pdf is no PDF"
    if command -v pdfinfo >/dev/null; then
        got=$(pdfinfo "$dir/$name.pdf" | awk '/^Page size/ {printf "%.0fx%.0f", $3, $5}')
        [[ $got == "$want" ]] || fail "$name page is $got points, expected $want"
    fi
done
status 0 "$cli" pdf "$dir/piece.song" --output "$dir/default.pdf" --page-size=letter
status 2 "$cli" pdf "$dir/piece.song"
status 2 "$cli" pdf "$dir/piece.song" --output "$dir/x.pdf" --page-size A3
status 1 "$cli" pdf "$dir/missing.song" --output "$dir/x.pdf"
status 1 "$cli" pdf "$dir/piece.song" --output "$dir/none/x.pdf"
[[ ! -e "$dir/x.pdf" ]] || fail "a failed pdf left a file"

# image: the format follows the extension.
status 0 "$cli" image "$dir/piece.song" --output "$dir/pic.PNG"
png=$(od -An -tx1 -j16 -N8 "$dir/pic.PNG" | tr -d ' \n')
[[ $(head -c 4 "$dir/pic.PNG" | od -An -c | tr -d ' \n') == "211PNG" ]] || fail "pic.PNG is no PNG"
[[ $png == $(printf '%08x%08x' "$width" "$height") ]] || fail "PNG size $png, expected ${width}x$height"
status 0 "$cli" image "$dir/piece.song" --output "$dir/pic.svg"
grep -q "viewBox=\"0 0 $width $height\"" "$dir/pic.svg" || fail "SVG viewBox is not 0 0 $width $height"
status 0 "$cli" image "$dir/piece.song" --output "$dir/pic"
[[ $(head -c 2 "$dir/pic.bmp") == BM ]] || fail "no extension gives no BMP"
status 1 "$cli" image "$dir/piece.song" --output "$dir/none/pic.svg"
# The engraved score: always for a singing piece, for a classic one when asked.
png_size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }
"$cli" compose --clock 1700000000 --style singing --output "$dir/sung.song" || fail "compose sung"
status 0 "$cli" image "$dir/sung.song" --output "$dir/sung.png"
[[ $(png_size "$dir/sung.png") == 000004b0* ]] || fail "sung.png is not 1200 wide"
status 0 "$cli" image "$dir/piece.song" --engraved --output "$dir/engraved.png"
[[ $(png_size "$dir/engraved.png") == 000004b0* ]] || fail "--engraved is not 1200 wide"
status 0 "$cli" image "$dir/piece.song" --engraved --chords --output "$dir/chords.png"
cmp -s "$dir/engraved.png" "$dir/chords.png" && fail "--chords drew no chord names"
status 0 "$cli" image "$dir/piece.song" --output "$dir/again.png"
cmp -s "$dir/pic.PNG" "$dir/again.png" || fail "a classic picture changed without --engraved"

# musicxml
status 0 "$cli" musicxml "$dir/piece.song" --output -
grep -q '<score-partwise version="4.0">' "$dir/out" || fail "musicxml to standard output"
status 0 "$cli" musicxml "$dir/piece.song" --output "$dir/piece.musicxml" --piece-number 4
grep -q '<work-title>自动作曲第4首</work-title>' "$dir/piece.musicxml" || fail "musicxml title"
status 2 "$cli" musicxml "$dir/piece.song"
status 2 "$cli" musicxml "$dir/piece.song" "$dir/piece.song" --output "$dir/y.musicxml"
status 1 "$cli" musicxml "$dir/missing.song" --output "$dir/y.musicxml"
status 1 "$cli" musicxml "$dir/piece.song" --output "$dir/none/y.musicxml"

# Like every reader, both take one piece of a file holding several, write to
# standard output and refuse to overwrite their input.
"$cli" compose --clock 1700000000 --count 3 --output "$dir/three.song" || fail "compose --count 3"
for command in pdf musicxml; do
    status 1 "$cli" $command "$dir/three.song" --output "$dir/x.$command"
    grep -q 'choose one with --index 1..3' "$dir/err" || fail "$command of three pieces: $(cat "$dir/err")"
    status 0 "$cli" $command "$dir/three.song" --index 2 --output -
    [[ $(head -c 5 "$dir/out") == @(%PDF-|<?xml) ]] || fail "$command --index 2 to standard output"
    status 2 "$cli" $command "$dir/piece.song" --output "$dir/piece.song"
done
status 0 "$cli" musicxml "$dir/three.song" --index 3 --piece-number 9 --output "$dir/third.musicxml"
grep -q '<work-title>自动作曲第9首</work-title>' "$dir/third.musicxml" || fail "musicxml --index title"

[[ $failures -eq 0 ]] && echo "all passed"
exit $((failures > 0))
