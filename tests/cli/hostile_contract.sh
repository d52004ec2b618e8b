#!/usr/bin/env bash
# Hostile input at the command line, principle by principle: limits said
# plainly at each entry, only sensible characters in files and on the
# terminal, special files never waited on, file names kept as bytes, messages
# in the locale's character set, logs that are logs, and no settings folder
# made without a home. SONVALE_APP, when set, is the desktop program.
set -uo pipefail
cli=${SONVALE_CLI:?}
app=${SONVALE_APP:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

run() {  # run EXPECTED_STATUS NAME COMMAND... ; output in out, errors in err
    local expected=$1 name=$2
    shift 2
    "$@" >out 2>err
    local status=$?
    [[ $status -eq $expected ]] || { fail "$name: status $status, expected $expected"; cat err; }
}
has() {  # has NAME TEXT FILE
    grep -qF -- "$2" "$3" || { fail "$1: no '$2' in $3: $(head -c 300 "$3")"; }
}
repeat() { python3 -c "import sys; print(sys.argv[1] * int(sys.argv[2]), end='')" "$1" "$2"; }
sound=false
ls /usr/share/sounds/sf2/*.sf2 >/dev/null 2>&1 && sound=true
qt=false  # image and pdf are built with Qt
"$cli" --help | grep -q '^  image ' && qt=true

verse='床前明月光，疑是地上霜。举头望明月，低头思故乡。'
printf '静夜思\n\n%s\n' "$verse" >poem.txt
# (In the classic style, whose notation shows the poem's title and characters.)
"$cli" compose --poem poem.txt --style classic --clock 1700000000 --output poem.song ||
    fail "compose poem.song"

# --- limits at each entry: in characters, said plainly, nothing written
while IFS='|' read -r name status says author; do
    echo old >kept.song
    run "$status" "$name" "$cli" compose --poem poem.txt --style classic --author "$author" \
        --output kept.song
    [[ $status -eq 0 ]] && continue
    has "$name" "$says" err
    grep -qx old kept.song || fail "$name: output touched"
done <<CASES
257 characters|2|257 characters; at most 256|$(repeat a 257)
34000 characters|2|34000 characters|$(repeat 李 34000)
100000 ASCII bytes|2|100000 characters|$(repeat a 100000)
an escape sequence|2|U+001B|a$(printf '\033')[2Jb
256 Han characters|0||$(repeat 长 256)
CASES
run 0 "the longest author, read back" "$cli" show kept.song
has "the longest author, read back" "$(repeat 长 256)" out
run 2 "a newline in --author" "$cli" compose --poem poem.txt --author $'李\n白' --output kept.song
has "a newline in --author" "U+000A" err
echo old >kept.song
printf '%s\n\n%s\n' "$(repeat 长 400)" "$verse" >long-title.txt
run 1 "a 400-character title" "$cli" compose --poem long-title.txt --output kept.song
has "a 400-character title" "400 characters; at most 256" err
grep -qx old kept.song || fail "a 400-character title: output touched"
for command in tones compose play; do
    args=(--poem poem.txt --tone 99=平)
    [[ $command == tones ]] && args=(poem.txt --tone 99=平)
    [[ $command == compose ]] && args+=(--output kept.song)
    run 2 "$command --tone past the end" timeout 20 "$cli" "$command" "${args[@]}"
done

# --- only sensible characters: verse of Han characters and punctuation;
# nothing reaches the terminal that could move the cursor or retitle it
printf '静夜思\n\n床前明月a光\n' >latin.txt
run 1 "a letter in the verse" "$cli" tones latin.txt
has "a letter in the verse" "line 3, column 5: 'a' (U+0061)" err
printf '床前\033]0;owned\007明月光\n' >escape.txt
run 1 "an OSC sequence in the verse" "$cli" tones escape.txt
has "an OSC sequence in the verse" "U+001B" err
printf '\357\273\277静夜思\n\n床前明月光\n\n注释：\033[2J\033]0;owned\007\n' >notes.txt
run 0 "escapes in the rows left out" "$cli" tones notes.txt
grep -q $'\033' out && fail "tones printed an escape sequence"
printf '\377\376' >utf16.txt
run 1 "a UTF-16 poem" "$cli" tones utf16.txt
has "a UTF-16 poem" "UTF-16" err
printf '\357\273\277静夜思\n\n床前\377明月光\n' >bad-byte.txt
run 1 "a bad byte after a byte-order mark" "$cli" tones bad-byte.txt
has "a bad byte after a byte-order mark" "(byte 21)" err
escaped=$'\033]0;owned\007'
run 1 "an escape in a file name" "$cli" show "$escaped.song"
grep -q $'\033' err && fail "an escape in a file name reached the terminal"
# Titles that XML must escape, and an emoji, parse back from SVG and MusicXML
# (short enough to stand whole before the header of the numbered notation).
printf '《夜<&">🌙》\n\n%s\n' "$verse" >xml.txt
"$cli" compose --poem xml.txt --style classic --author '<&>' --clock 1 --output xml.song ||
    fail "compose xml.song"
$qt && { "$cli" image xml.song --output xml.svg || fail "image xml.svg"; }
"$cli" musicxml xml.song --output xml.musicxml || fail "musicxml xml.musicxml"
# (The picture may split a line into several text elements; MusicXML has the
# characters as lyrics.)
checks=('xml.musicxml|床')
$qt && checks+=('xml.svg|夜<&">🌙》  <&>')
for check in "${checks[@]}"; do
    python3 - "${check%%|*}" "${check#*|}" <<'PY' || fail "${check%%|*} does not parse or lost its text"
import sys, xml.etree.ElementTree as ET
text = "".join(s for s in ET.parse(sys.argv[1]).getroot().itertext() if s.strip())
sys.exit(0 if sys.argv[2] in text else 1)
PY
done

# --- special files: refused at once, never waited on
mkfifo pipe
for command in show export musicxml $($qt && echo pdf); do
    args=(--output x)
    [[ $command == show ]] && args=()
    run 1 "$command of a FIFO" timeout 10 "$cli" "$command" pipe "${args[@]}"
    has "$command of a FIFO" "FIFO" err
done
run 1 "show of a device" timeout 10 "$cli" show /dev/zero
has "show of a device" "device" err
if [[ -n $app ]]; then
    QT_QPA_PLATFORM=offscreen run 1 "sonvale --print a FIFO" timeout 10 "$app" --print pipe
    has "sonvale --print a FIFO" "FIFO" err
fi

# --- file names are bytes: every writer makes the name it was given
gbk=$'\xb8\xe8\xc7\xfa'  # 歌曲 in GBK
mkdir "$gbk"
inGbk=$gbk/$'\xc7\xfa\xd7\xd3'
writers=(export:mid musicxml:musicxml)
$qt && writers+=(image:png image:svg image:bmp pdf:pdf)
$sound && writers+=(render:wav)
for writer in "${writers[@]}"; do
    command=${writer%%:*}
    for name in $'caf\xe9' "$inGbk"; do
        out="$name.${writer#*:}"
        run 0 "$command to a name that is not UTF-8" "$cli" "$command" poem.song --output "$out"
        [[ -s $out ]] || fail "$command did not write the name it was given"
    done
done
cp poem.song $'caf\xe9.song'
run 0 "show of a name that is not UTF-8" "$cli" show $'caf\xe9.song'
[[ -z $(find . -name $'*\xef\xbf\xbd*') ]] || fail "a name was written with U+FFFD in it"

# --- messages in the locale's character set: GB18030 where the locale says so
gb18030() { iconv -f UTF-8 -t GB18030; }
LANG=zh_CN.GB18030 "$cli" show missing.song 2>err >out
[[ $(cat err) == "$(echo 'sonvale-cli show: 无法打开 missing.song：没有这个文件或文件夹' | gb18030)" ]] ||
    fail "show under GB18030: $(iconv -f GB18030 -t UTF-8 <err 2>&1)"
LANG=zh_CN.GB18030 "$cli" show poem.song >out 2>err || fail "show poem.song under GB18030"
[[ $(cat out) == "$("$cli" show poem.song | gb18030)" ]] || fail "show's notation under GB18030"
LANG=zh_CN.GB18030 "$cli" compose --bogus 2>err
grep -qF "$(echo '未知选项' | gb18030)" err || fail "a usage error under GB18030"
if [[ -n $app ]]; then
    LANG=zh_CN.GB18030 "$app" --help >out 2>err
    [[ $(cat out) == "$(LANG=zh_CN.UTF-8 "$app" --help | gb18030)" ]] ||
        fail "sonvale --help under GB18030"
    grep -qF "$(echo '用法' | gb18030)" out || fail "sonvale --help is not Chinese"
fi

# --- logs are logs: written as they grow, marked when interrupted, and a
# failed write ends the run at once
"$cli" perform --pieces 100 --clock 1 --log run.log &
pid=$!
for _ in $(seq 50); do [[ -s run.log ]] && break; sleep 0.1; done
[[ -s run.log ]] || fail "perform's log is empty while it plays"
kill -INT "$pid"
wait "$pid"
status=$?
[[ $status -eq 130 ]] || fail "an interrupted perform: status $status"
[[ $(tail -n 1 run.log) =~ ^[0-9]+\ INTERRUPTED$ ]] || fail "the log does not say it was interrupted"
[[ $(wc -l <run.log) -gt 1 ]] || fail "an interrupted perform kept nothing"
run 1 "perform --log on a full disk" timeout 20 "$cli" perform --virtual-time --pieces 1000000 \
    --clock 1 --log /dev/full
has "perform --log on a full disk" "No space left on device" err

# --- render streams: a file and standard output hold the same WAV
if $sound; then
    "$cli" render poem.song --output file.wav || fail "render to a file"
    "$cli" render poem.song --output - >piped.wav || fail "render to standard output"
    cmp -s file.wav piped.wav || fail "render: the piped WAV differs from the file"
    LANG=zh_CN.UTF-8 "$cli" render poem.song --output x.wav --soundfont /etc/hostname 2>err
    has "an unreadable soundfont in Chinese" "不是可读的音色库" err
fi

# --- without a home, nothing is made at /.config or /.cache
if $qt && [[ ! -e /.config && ! -e /.cache ]]; then
    env -u HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME "$cli" image poem.song --output home.png ||
        fail "image without a home"
    env -u HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME "$cli" pdf poem.song --output home.pdf ||
        fail "pdf without a home"
    [[ ! -e /.config && ! -e /.cache ]] || fail "a folder was made at /.config or /.cache"
fi

[[ $failures -eq 0 ]] && echo "all hostile cases hold"
exit $((failures > 0))
