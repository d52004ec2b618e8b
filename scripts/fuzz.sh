#!/usr/bin/env bash
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
# Fuzzes the song file reader for a bounded time, starting from composed pieces.
set -euo pipefail
build=$1
seconds=$2
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cli="$build/../build/cli/sonvale-cli"
if [[ -x "$cli" && -z "$(ls -A "$corpus")" ]]; then
    for form in 1 2 3 4 5 6 7; do
        "$cli" compose --clock 1700000000 --form-request "$form" --output "$corpus/form$form"
    done
fi
"$build/fuzz/song_file_fuzz" -max_total_time="$seconds" -max_len=12288 -print_final_stats=1 \
    "$corpus" 2>&1 | tail -n 12
