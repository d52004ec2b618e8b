#!/usr/bin/env bash
# Usage: bench/render_memory.sh [BUILD_DIR]
# Peak memory (maximum resident set, from /usr/bin/time) and wall time of
# `sonvale-cli render` for a piece of about 1 minute and one of 59 minutes,
# written to a file (one pass, the header filled in at the end) and to
# standard output (two passes: the first finds the length).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cli="$build/cli/sonvale-cli"
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is not installed (Debian: time)" >&2; exit 1; }
ls /usr/share/sounds/sf2/*.sf2 >/dev/null 2>&1 || { echo "no soundfont installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" compose --clock 1700000000 --form-request 1 --output "$work/piece.song"
# The same piece with every duration stretched so that it lasts MINUTES.
stretch() {  # stretch MINUTES OUT
    python3 - "$work/piece.song" "$1" "$2" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
minutes, out = float(sys.argv[2]), sys.argv[3]
tempo, sections = struct.unpack_from("<i", data, 8)[0], struct.unpack_from("<i", data, 24)[0]
at, notes = 28, []
for _ in range(sections):
    lines = struct.unpack_from("<i", data, at)[0]; at += 4
    for _ in range(lines):
        count = struct.unpack_from("<i", data, at)[0]; at += 4
        for _ in range(count):
            notes.append(at + 2); at += 14
units = minutes * 60000 / (3000 / tempo)
for offset in notes:
    struct.pack_into("<i", data, offset, int(units / len(notes)))
open(out, "wb").write(data[:at])
PY
}

printf '%-10s %-16s %10s %10s %12s\n' piece output "peak MB" seconds "WAV MB"
for minutes in 1 59; do
    stretch "$minutes" "$work/long.song"
    for target in file stdout; do
        if [[ $target == file ]]; then
            /usr/bin/time -f '%M %e' -o "$work/time" "$cli" render "$work/long.song" --output "$work/out.wav"
        else
            /usr/bin/time -f '%M %e' -o "$work/time" "$cli" render "$work/long.song" --output - >"$work/out.wav"
        fi
        read -r kb seconds <"$work/time"
        size=$(stat -c %s "$work/out.wav")
        printf '%-10s %-16s %10.1f %10s %12.1f\n' "$minutes min" "$target" "$(echo "$kb / 1024" | bc -l)" \
            "$seconds" "$(echo "$size / 1048576" | bc -l)"
    done
done
