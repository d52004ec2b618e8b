#!/usr/bin/env bash
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [READER_SECONDS]
# Fuzzes the song file reader for SECONDS, then the reader of files holding
# several pieces and each reader's output path (the text notation, the drawing
# operations, the MIDI export) for READER_SECONDS each (default 15), all
# starting from composed pieces.
set -euo pipefail
build=$1
seconds=$2
reader_seconds=${3:-15}
seeds="$build/fuzz-seeds"
mkdir -p "$seeds"
cli="$build/../build/cli/sonvale-cli"
if [[ -x "$cli" && -z "$(ls -A "$seeds")" ]]; then
    for form in 1 2 3 4 5 6 7; do
        "$cli" compose --clock 1700000000 --form-request "$form" --output "$seeds/form$form"
    done
fi
run() {  # run TARGET SECONDS
    local corpus="$build/fuzz-corpus/$1"
    mkdir -p "$corpus"
    echo "-- $1 for $2 s"
    "$build/fuzz/$1" -max_total_time="$2" -max_len=12288 -print_final_stats=1 \
        "$corpus" "$seeds" 2>&1 | tail -n 12
}
run song_file_fuzz "$seconds"
for target in song_stream_fuzz text_notation_fuzz ops_fuzz midi_export_fuzz; do
    run "$target" "$reader_seconds"
done
