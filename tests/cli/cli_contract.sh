#!/usr/bin/env bash
# The command line as a user meets it: outputs, exit statuses and error lines.
set -uo pipefail
cli=${SONVALE_CLI:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# The messages matched below are the English ones, whatever the caller's locale.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

check() {  # check NAME EXPECTED_STATUS COMMAND...
    local name=$1 expected=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local status=$?
    if [[ $status -ne $expected ]]; then
        echo "FAIL $name: status $status, expected $expected"; cat "$work/err"; failures=$((failures + 1))
    fi
}
expect_grep() {  # expect_grep NAME PATTERN FILE
    grep -q -- "$2" "$3" || { echo "FAIL $1: no '$2' in $3"; cat "$3"; failures=$((failures + 1)); }
}

# compose: sizes, batching and seeds
check "empty count" 2 "$cli" compose --clock 5 --count 0
[[ $(stat -c %s "$work/out") -eq 0 ]] || { echo "FAIL empty count wrote bytes"; failures=$((failures + 1)); }
check "one piece to a file" 0 "$cli" compose --clock 1700000000 --form-request 1 --output "$work/a.song"
[[ $(stat -c %s "$work/a.song") -eq $((28 + 2 * 4 + 4 * 4 + 20 * 14)) ]] || { echo "FAIL form 1 size"; failures=$((failures + 1)); }
"$cli" compose --clock 1700000000 --counter 9999 --count 3 --form-request 2 >"$work/batch"
{ "$cli" compose --clock 1700000000 --counter 9999 --form-request 2
  "$cli" compose --clock 1700000000 --counter 10000 --form 2
  "$cli" compose --clock 1700000000 --counter 0 --form 2; } >"$work/single"
cmp -s "$work/batch" "$work/single" || { echo "FAIL batch differs from single pieces"; failures=$((failures + 1)); }

# show and --print
check "show" 0 "$cli" show "$work/a.song"
expect_grep "show header" "五言绝句" "$work/out"
check "print" 0 "$cli" compose --clock 1700000000 --form-request 4 --print
expect_grep "print header" "七言律诗" "$work/out"

# bad arguments: status 2 and a line naming the problem
check "unknown option" 2 "$cli" compose --colour red
expect_grep "unknown option named" "unknown option --colour" "$work/err"
check "counter range" 2 "$cli" compose --counter 10001
expect_grep "counter named" "counter" "$work/err"
check "not a number" 2 "$cli" compose --key 1=C
check "missing value" 2 "$cli" compose --tempo
check "show without file" 2 "$cli" show
check "unknown command" 2 "$cli" sing

# unreadable and malformed files: status 1, nothing half-written
check "missing file" 1 "$cli" show "$work/none"
head -c 40 "$work/a.song" >"$work/short.song"
check "truncated file" 1 "$cli" show "$work/short.song"
expect_grep "truncation named" "the file ends before the duration (byte 38)" "$work/err"
check "unwritable output" 1 "$cli" compose --clock 1 --output "$work/no/such/dir/x"
[[ -z $(ls "$work" | grep -v -E '^(out|err|a.song|a.mid|batch|single|short.song)$') ]] || { echo "FAIL stray files: $(ls "$work")"; failures=$((failures + 1)); }

# export: a Standard MIDI File from a song file
check "export" 0 "$cli" export "$work/a.song" --output "$work/a.mid" --instrument-text 长笛
[[ $(head -c 4 "$work/a.mid") == MThd ]] || { echo "FAIL export header"; failures=$((failures + 1)); }
# As typed into the window's panel: no error, the instrument in force stays, and a note says so.
check "export unknown instrument" 0 "$cli" export "$work/a.song" --output "$work/a.mid" --instrument-text 琵琶
expect_grep "instrument named" "琵琶" "$work/err"
check "export without output" 2 "$cli" export "$work/a.song"
check "export of a bad file" 1 "$cli" export "$work/short.song" --output "$work/b.mid"
[[ ! -e "$work/b.mid" ]] || { echo "FAIL export left a file"; failures=$((failures + 1)); }

# render: a WAV file through the built-in synthesizer
if ls /usr/share/sounds/sf2/*.sf2 >/dev/null 2>&1; then
    check "render" 0 "$cli" render "$work/a.song" --output "$work/a.wav"
    [[ $(head -c 4 "$work/a.wav") == RIFF ]] || { echo "FAIL render header"; failures=$((failures + 1)); }
fi
check "render with a bad soundfont" 1 "$cli" render "$work/a.song" --output "$work/b.wav" --soundfont "$work/a.song"
expect_grep "soundfont named" "a.song is not a readable soundfont" "$work/err"
[[ ! -e "$work/b.wav" ]] || { echo "FAIL render left a file"; failures=$((failures + 1)); }

# --style: 古法 by default for composed pieces, 歌唱 on request; the same seed
# gives the same piece, and the file says how it was made.
check "compose classic" 0 "$cli" compose --clock 1700000000 --form-request 1 --style classic --output "$work/c.song"
cmp -s "$work/a.song" "$work/c.song" || { echo "FAIL --style classic differs from the default"; failures=$((failures + 1)); }
check "compose singing" 0 "$cli" compose --clock 1700000000 --counter 7 --count 2 --style singing --output "$work/s.song"
check "compose singing again" 0 "$cli" compose --clock 1700000000 --counter 7 --count 2 --style singing --output "$work/s2.song"
cmp -s "$work/s.song" "$work/s2.song" || { echo "FAIL singing: the same seed gave another piece"; failures=$((failures + 1)); }
[[ $(grep -c SVSTYL "$work/s.song") -ge 1 ]] || { echo "FAIL singing: no style block"; failures=$((failures + 1)); }
check "show singing" 0 "$cli" show "$work/s.song" --index 2
check "export singing" 0 "$cli" export "$work/s.song" --index 2 --output "$work/s.mid"
[[ $(od -An -tx1 -j12 -N2 "$work/s.mid" | tr -d ' ') == 0004 ]] || { echo "FAIL singing: not 4 ticks a quarter"; failures=$((failures + 1)); }
check "bad style" 2 "$cli" compose --style folk
expect_grep "bad style named" "--style: 'folk' is neither classic nor singing" "$work/err"
check "play a file with a style" 2 "$cli" play "$work/s.song" --style singing
expect_grep "file style named" "a FILE plays in the style it was saved in" "$work/err"
check "style and style text" 2 "$cli" perform --virtual-time --pieces 0 --style singing --style-text 歌唱
check "perform singing" 0 "$cli" perform --virtual-time --pieces 1 --clock 1700000000 --style-text 歌唱 --log "$work/sung.log"
check "perform classic" 0 "$cli" perform --virtual-time --pieces 1 --clock 1700000000 --style classic --log "$work/classic.log"
check "perform default" 0 "$cli" perform --virtual-time --pieces 1 --clock 1700000000 --log "$work/default.log"
cmp -s "$work/classic.log" "$work/default.log" || { echo "FAIL perform: --style classic differs from the default"; failures=$((failures + 1)); }
! cmp -s "$work/classic.log" "$work/sung.log" || { echo "FAIL perform: the singing style changed nothing"; failures=$((failures + 1)); }
check "unknown style text" 0 "$cli" perform --virtual-time --pieces 0 --style-text 民歌
expect_grep "style text named" "民歌" "$work/err"

# every command answers --help
for command in $("$cli" --help | awk '/^  [a-z]/ {print $1}'); do
    check "$command --help" 0 "$cli" "$command" --help
    expect_grep "$command usage" "Usage: sonvale-cli $command" "$work/out"
done

echo "cli contract: $failures failure(s)"
[[ $failures -eq 0 ]]
