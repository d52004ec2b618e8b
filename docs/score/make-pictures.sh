#!/usr/bin/env bash
# Renders the page pictures in this folder from fixed seeds:
#   docs/score/make-pictures.sh build/cli/sonvale-cli
# Needs pdftoppm (poppler-utils).
set -euo pipefail
cli=$(realpath "${1:?usage: make-pictures.sh SONVALE_CLI}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clock=1700000000

# NAME  PDF OPTIONS  COMPOSE OPTIONS  POEM
pictures=(
    "jingyesi-singing|--page-size A4|--key 2|静夜思\n李白\n床前明月光，疑是地上霜。举头望明月，低头思故乡。"
    "denggao-singing|--page-size A4|--key 3|登高\n杜甫\n风急天高猿啸哀，渚清沙白鸟飞回。无边落木萧萧下，不尽长江滚滚来。万里悲秋常作客，百年多病独登台。艰难苦恨繁霜鬓，潦倒新停浊酒杯。"
    "chunxiao-classic-long|--page-size A4|--style classic --note-unit 8 --key 7|春晓\n孟浩然\n春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。"
    "fengqiao-classic-short|--page-size Letter --chords|--style classic --note-unit 4 --key 5|枫桥夜泊\n张继\n月落乌啼霜满天，江枫渔火对愁眠。姑苏城外寒山寺，夜半钟声到客船。"
    "rumengling-classic-very-short|--page-size A5|--style classic --note-unit 2 --key 8|如梦令\n李清照\n常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，惊起一滩鸥鹭。"
)
for entry in "${pictures[@]}"; do
    IFS='|' read -r name pdf compose poem <<<"$entry"
    # shellcheck disable=SC2086
    printf '%b\n' "$poem" | "$cli" compose --poem - --clock "$clock" $compose --output "$work/$name.song"
    # shellcheck disable=SC2086
    "$cli" pdf "$work/$name.song" --output "$work/$name.pdf" $pdf
    pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/$name.pdf" "$here/$name"
done
