#!/usr/bin/env bash
# Usage: bench/render_vs_fluidsynth.sh [BUILD_DIR] [RUNS]
# Offline render speed of `sonvale-cli render` beside FluidSynth's own file
# renderer on the same four-section piece, MIDI file and soundfont.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
cli="$build/cli/sonvale-cli"
soundfont=$(ls /usr/share/sounds/sf2/default-GM.sf2 /usr/share/sounds/sf2/*.sf2 2>/dev/null | head -n 1)
command -v fluidsynth >/dev/null || { echo "fluidsynth is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Form 4 (seven-character regulated verse): four sections of two seven-note lines.
"$cli" compose --clock 1700000000 --form-request 4 --note-unit 8 --tempo 60 --output "$work/piece.song"
"$cli" export "$work/piece.song" --output "$work/piece.mid"

best() {  # best wall time in seconds of RUNS runs of the command
    local best=""
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{ if (b == "" || $1 < b) print $1; else print b }')
    done
    echo "$best"
}

ours=$(best "$cli" render "$work/piece.song" --output "$work/ours.wav" --soundfont "$soundfont")
theirs=$(best fluidsynth -ni -q -F "$work/theirs.wav" "$soundfont" "$work/piece.mid")
length=$(soxi -D "$work/ours.wav" 2>/dev/null || echo 0)
echo "soundfont: $soundfont"
echo "piece: $(printf '%.2f' "$length") s of audio (with its tail)"
echo "sonvale-cli render: $(printf '%.3f' "$ours") s  ($(echo "$length / $ours" | bc -l | xargs printf '%.0f')x real time)"
echo "fluidsynth -F:      $(printf '%.3f' "$theirs") s"
echo "ratio (ours / fluidsynth): $(echo "$ours / $theirs" | bc -l | xargs printf '%.2f')"
