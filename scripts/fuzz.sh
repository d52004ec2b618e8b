#!/usr/bin/env bash
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
# Fuzzes the song file reader for a bounded time, starting from composed pieces,
# then the poem text reader for SONVALE_POEM_FUZZ_SECONDS (20), from a few poems.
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

poems="$build/fuzz-poems"
mkdir -p "$poems"
printf '静夜思\n\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n' >"$poems/quatrain"
printf '风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。\n万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。\n' >"$poems/regulated"
printf '如梦令\n\n常记溪亭日暮，沉醉不知归路。\n\n争渡，争渡，惊起一滩鸥鹭。\n' >"$poems/lyric"
"$build/fuzz/poem_text_fuzz" -max_total_time="${SONVALE_POEM_FUZZ_SECONDS:-20}" -max_len=4096 \
    -print_final_stats=1 "$poems" 2>&1 | tail -n 12
