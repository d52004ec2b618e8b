#!/usr/bin/env bash
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [READER_SECONDS]
# Fuzzes the song file reader for SECONDS, then the reader of files holding
# several pieces, the poem and style blocks of a song file and each reader's output path
# (the text notation, the drawing operations, the MIDI export) for
# READER_SECONDS each (default 15), all starting from composed pieces, some
# set to poems.
# Then the poem text reader for SONVALE_POEM_FUZZ_SECONDS (20), from a few poems.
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
    # Pieces set to poems; a quatrain's poem block alone seeds the block's fuzzer.
    printf '静夜思\n\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n' |
        "$cli" compose --poem - --clock 1700000000 --author 李白 --style classic \
            --output "$seeds/poem1"
    printf '常记溪亭日暮，沉醉不知归路。\n\n争渡，争渡，惊起一滩鸥鹭。\n' |
        "$cli" compose --poem - --clock 1700000000 --count 2 --output "$seeds/poem7"
    # 332 bytes of the quatrain's piece and 20 of the block's header come first.
    tail -c +353 "$seeds/poem1" >"$seeds/poem1-body"
    # Singing pieces: a style block after the record; a quatrain's block body
    # alone (its 3 + N bytes end a file of 75 + 15 N) seeds the block's fuzzer.
    for form in 1 4 7; do
        "$cli" compose --clock 1700000000 --form-request "$form" --style singing \
            --output "$seeds/sung$form"
    done
    notes=$((($(stat -c %s "$seeds/sung1") - 75) / 15))
    tail -c "$((3 + notes))" "$seeds/sung1" >"$seeds/sung1-body"
fi
run() {  # run TARGET SECONDS
    local corpus="$build/fuzz-corpus/$1"
    mkdir -p "$corpus"
    echo "-- $1 for $2 s"
    "$build/fuzz/$1" -max_total_time="$2" -max_len=12288 -print_final_stats=1 \
        "$corpus" "$seeds" 2>&1 | tail -n 12
}
run song_file_fuzz "$seconds"
for target in song_stream_fuzz poem_song_file_fuzz style_song_file_fuzz text_notation_fuzz ops_fuzz \
    midi_export_fuzz; do
    run "$target" "$reader_seconds"
done

poems="$build/fuzz-poems"
mkdir -p "$poems"
printf '静夜思\n\n床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n' >"$poems/quatrain"
printf '风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。\n万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。\n' >"$poems/regulated"
printf '如梦令\n\n常记溪亭日暮，沉醉不知归路。\n\n争渡，争渡，惊起一滩鸥鹭。\n' >"$poems/lyric"
printf '《卜算子》\n[宋] 陆游\n1. 驿外断桥边，寂寞开无主。已是黄昏独自愁，更著风和雨。\n\n2. 无意苦争春，一任群芳妒。零落成泥碾作尘，只有香如春。\n注释\n驿：驿站。\n' >"$poems/pasted"
"$build/fuzz/poem_text_fuzz" -max_total_time="${SONVALE_POEM_FUZZ_SECONDS:-20}" -max_len=4096 \
    -print_final_stats=1 "$poems" 2>&1 | tail -n 12
