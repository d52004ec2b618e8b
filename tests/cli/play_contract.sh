#!/usr/bin/env bash
# `play` as a user meets it: stopping by signal, choosing a piece of a
# multi-piece file, and soundfonts that were named but cannot be used.
set -uo pipefail
cli=${SONVALE_CLI:?path to sonvale-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

"$cli" compose --count 3 --clock 5 --output "$work/three.song" >/dev/null || fail "compose"
unset SONVALE_SOUNDFONT

printf '白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。\n' >"$work/poem.txt"
printf 'white sun\n' >"$work/empty.txt"

# Starts `play` in the background and returns once it says it plays, its
# signals then being in its own hands. The output is emptied first: a signal
# sent on the previous run's "playing" would reach the shell forked for this
# one, which runs this script's EXIT trap and removes $work.
start_playing() {
    : >"$work/out"
    "$cli" play "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 300); do grep -q playing "$work/out" && return 0; sleep 0.1; done
    fail "play $*: not playing after 30 s ($(cat "$work/err"))"
    kill -KILL "$pid"
}

# A poem's melodies, one after another: the first is announced before it plays.
start_playing --poem "$work/poem.txt"
kill -INT "$pid"
wait "$pid"
got=$?
[[ $got == 130 ]] || fail "play --poem: exit $got ($(cat "$work/err"))"
grep -q "^piece [0-9]*: 五言绝句" "$work/out" || fail "play --poem: no quatrain: $(cat "$work/out")"

# signal, expected status; the run must still be playing when the signal comes
while read -r signal status; do
    start_playing "$work/three.song" --index 2 --loop
    kill -"$signal" "$pid"
    wait "$pid"
    got=$?
    [[ $got == "$status" ]] || fail "SIG$signal: exit $got, expected $status"
done <<'CASES'
INT 130
TERM 143
CASES

# name, expected status, text on stderr, environment soundfont, arguments...
while IFS='|' read -r name status says environment arguments; do
    read -ra args <<<"$arguments"
    SONVALE_SOUNDFONT=$environment timeout 20 "$cli" play "${args[@]/#@/$work/}" \
        >"$work/out" 2>"$work/err"
    got=$?
    [[ $got == "$status" ]] || fail "$name: exit $got, expected $status ($(cat "$work/err"))"
    grep -qF -- "$says" "$work/err" || fail "$name: stderr lacks '$says': $(cat "$work/err")"
done <<'CASES'
index past the end|1|holds 3 pieces|| @three.song --index 4
several pieces, no index|1|--index 1..3|| @three.song
index without a file|2|--index needs a FILE|| --index 1
index zero|2|--index|| @three.song --index 0
poem and a file|2|--poem and a FILE|| @three.song --poem @poem.txt
tone without a poem|2|--tone and --author go with --poem|| --tone 0=平
poem sets the form|2|--form-text|| --poem @poem.txt --form-text 五言绝句
poem without Han characters|1|no Chinese character|| --poem @empty.txt
missing poem file|1|no-such.txt|| --poem @no-such.txt
missing soundfont named|1|/no/such.sf2|| @three.song --index 1 --soundfont /no/such.sf2
missing soundfont in the environment|1|/no/env.sf2|/no/env.sf2| @three.song --index 1
a file that is no soundfont|1|/dev/null|| @three.song --index 1 --soundfont /dev/null
CASES

# One rule for panel texts in every command, as the window's panel reads typed
# text: an unknown one is no error and a note names it; a known one says nothing.
# name|arguments|note expected (empty: stderr stays empty)
while IFS='|' read -r name arguments note; do
    read -ra args <<<"$arguments"
    "$cli" "${args[@]/#@/$work/}" >/dev/null 2>"$work/err"
    got=$?
    [[ $got == 0 ]] || fail "$name: exit $got ($(cat "$work/err"))"
    if [[ -n $note ]]; then
        grep -qF -- "$note" "$work/err" || fail "$name: no note naming '$note': $(cat "$work/err")"
    else
        [[ ! -s $work/err ]] || fail "$name: unexpected stderr: $(cat "$work/err")"
    fi
done <<'CASES'
perform, unknown tempo|perform --virtual-time --pieces 0 --tempo-text 95BPM|95BPM
perform, known texts|perform --virtual-time --pieces 0 --tempo-text 60BPM --instrument-text 长笛|
perform, unknown instrument|perform --virtual-time --pieces 0 --instrument-text 琵琶|琵琶
export, unknown instrument|export @three.song --index 1 --output @x.mid --instrument-text 琵琶|琵琶
export, known instrument|export @three.song --index 1 --output @x.mid --instrument-text 鸟鸣|
CASES

exit $((failures > 0))
