#!/usr/bin/env bash
# Files and streams as a careful or a hostile user meets them: what every
# output option does to each kind of path, refusals that protect the input,
# interrupted runs, several pieces in one file, standard output that fails,
# option values and bounds. Each kind is a table run over every command.
set -uo pipefail
cli=${SONVALE_CLI:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
# The messages matched below are the English ones, whatever the caller's locale.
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
has() {  # has NAME PATTERN FILE
    grep -q -- "$2" "$3" || { fail "$1: no '$2' in $3"; cat "$3"; }
}
sound=false
ls /usr/share/sounds/sf2/*.sf2 >/dev/null 2>&1 && sound=true

"$cli" compose --clock 1700000000 --form-request 1 --output one.song
"$cli" compose --clock 1700000000 --count 3 --output three.song
cp one.song input.song

# How each command writes OUT; "render" needs a soundfont.
writers=(compose export image)
$sound && writers+=(render)
write() {  # write COMMAND OUT [more options...]
    local command=$1 out=$2
    shift 2
    case $command in
        compose) "$cli" compose --clock 7 --output "$out" "$@" ;;
        export) "$cli" export input.song --output "$out" "$@" ;;
        render) "$cli" render input.song --output "$out" "$@" ;;
        image) "$cli" image input.song --output "$out" "$@" ;;
    esac
}

# --- each kind of output path, for every writer
for command in "${writers[@]}"; do
    rm -rf t && mkdir t
    # an existing file keeps its mode
    echo old >t/kept.bmp && chmod 640 t/kept.bmp
    run 0 "$command over a file" write "$command" t/kept.bmp
    [[ $(stat -c %a t/kept.bmp) == 640 ]] || fail "$command: mode $(stat -c %a t/kept.bmp), not 640"
    ! grep -qx old t/kept.bmp || fail "$command: file not replaced"
    # a link stays a link and its target is replaced, in the target's folder
    mkdir t/sub && echo old >t/sub/real.bmp && ln -s sub/real.bmp t/link.bmp
    run 0 "$command through a link" write "$command" t/link.bmp
    [[ -L t/link.bmp && $(readlink t/link.bmp) == sub/real.bmp ]] || fail "$command: link replaced"
    ! grep -qx old t/sub/real.bmp || fail "$command: link target not written"
    # a device is written to, never replaced
    run 0 "$command to /dev/null" write "$command" /dev/null
    [[ -c /dev/null && ! -e /dev/null.bmp ]] || fail "$command replaced /dev/null or wrote beside it"
    # a FIFO is written through
    mkfifo t/pipe
    cat t/pipe >t/from-pipe &
    run 0 "$command into a FIFO" write "$command" t/pipe
    wait
    [[ -p t/pipe && -s t/from-pipe && ! -e t/pipe.bmp ]] || fail "$command: FIFO not written through"
    # /dev/stdout, reaching a pipe by way of links, is written through
    write "$command" /dev/stdout | cat >t/piped
    [[ ${PIPESTATUS[0]} -eq 0 && -s t/piped ]] || fail "$command: /dev/stdout into a pipe"
    # '-' is standard output
    run 0 "$command to -" write "$command" -
    [[ -s out && ! -e ./- ]] || fail "$command: '-' was not standard output"
    # no temporaries anywhere
    [[ -z $(find t -name '*.tmp') ]] || fail "$command left $(find t -name '*.tmp')"
    # a folder is refused, not written beside
    run 1 "$command to a folder" write "$command" t/sub
    has "$command to a folder" "it is a folder" err
    [[ ! -e t/sub.bmp ]] || fail "$command wrote beside a folder"
    # an empty value is a usage error
    run 2 "$command --output=" "$cli" "$command" input.song --output=
done

# --- the input named as the output, however it is reached
ln -s input.song soft.song
ln input.song hard.song
# (image adds ".bmp" unless the name ends in it; the case after the loop)
for command in export render; do
    for out in input.song soft.song hard.song "$work/input.song"; do
        run 2 "$command onto its input as $out" "$cli" "$command" input.song --output "$out"
        has "$command same file" "is the input file" err
        cmp -s input.song one.song || { fail "$command destroyed its input via $out"; cp one.song input.song; }
    done
done
cp input.song input.bmp
run 2 "image onto its input after adding .bmp" "$cli" image input.bmp --output input
cmp -s input.bmp one.song || fail "image destroyed its input"

# --- interrupted runs: no temporary, the old file kept, 130 or 143
for signal in INT TERM; do
    rm -rf s && mkdir s && echo old >s/big.song
    env --default-signal=INT "$cli" compose --count 2000000000 --output s/big.song &
    pid=$!
    for _ in $(seq 100); do [[ -n $(find s -name '*.tmp' -size +100k) ]] && break; sleep 0.05; done
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    expected=$([[ $signal == INT ]] && echo 130 || echo 143)
    [[ $status -eq $expected ]] || fail "SIG$signal: status $status, expected $expected"
    [[ $(ls s) == big.song && $(cat s/big.song) == old ]] || fail "SIG$signal left $(ls s)"
done

# --- compose values the readers would refuse, and empty results
echo old >kept.song
for bad in "--count 0" "--count -1" "--tempo 0" "--tempo -1" "--key 12" "--key -1" \
           "--form 0" "--form 8" "--counter 10001" "--output="; do
    # shellcheck disable=SC2086
    run 2 "compose $bad" "$cli" compose --clock 1 $bad --output kept.song
    [[ $(cat kept.song) == old ]] || { fail "compose $bad changed the file"; echo old >kept.song; }
done
for tempo in 1 2147483647; do
    run 0 "compose --tempo $tempo reads back" "$cli" compose --clock 1 --tempo "$tempo" --output t$tempo.song
    run 0 "show of tempo $tempo" "$cli" show t$tempo.song
done

# --- several pieces in one file
run 0 "show every piece" "$cli" show three.song
[[ $(grep -c '自动作曲' out) -eq 3 ]] || fail "show printed $(grep -c '自动作曲' out) pieces, not 3"
"$cli" compose --clock 1700000000 --counter 1 --output second.song
"$cli" show second.song >second.txt
run 0 "show --index 2" "$cli" show three.song --index 2
cmp -s out second.txt || fail "show --index 2 differs from the second piece alone"
"$cli" ops second.song >second.ops
"$cli" export second.song --output second.mid
readers=(show ops export image)
$sound && readers+=(render)
read_piece() {  # read_piece COMMAND FILE [options...]
    local command=$1 file=$2
    shift 2
    case $command in
        show | ops) "$cli" "$command" "$file" "$@" ;;
        export) "$cli" export "$file" --output r.mid "$@" ;;
        render) "$cli" render "$file" --output r.wav "$@" ;;
        image) "$cli" image "$file" --output r.bmp "$@" ;;
    esac
}
for command in "${readers[@]}"; do
    run 0 "$command --index 2" read_piece "$command" three.song --index 2
    run 0 "$command --index 1 of one piece" read_piece "$command" one.song --index 1
    run 1 "$command --index past the end" read_piece "$command" three.song --index 4
    has "$command past the end" "holds 3 pieces; --index 4 is past the end" err
    for bad in 0 -1 x 2147483648; do
        run 2 "$command --index $bad" read_piece "$command" three.song --index "$bad"
    done
    [[ $command == show ]] && continue
    run 1 "$command of several pieces without --index" read_piece "$command" three.song
    has "$command asks for --index" "holds 3 pieces; choose one with --index 1..3" err
done
"$cli" ops three.song --index 2 >o && cmp -s o second.ops || fail "ops --index 2 differs"
"$cli" export three.song --index 2 --output o.mid && cmp -s o.mid second.mid || fail "export --index 2 differs"
head -c -5 three.song >cut.song
run 1 "show of a stream cut short" "$cli" show cut.song
has "cut stream" "piece 3, section" err
[[ $(grep -c '自动作曲' out) -eq 2 ]] || fail "show of a cut stream printed $(grep -c '自动作曲' out) pieces"

# --- standard output that fails
stdout_cases=(
    "show one.song"
    "show three.song"
    "ops one.song"
    "compose --clock 1 --print"
    "compose --clock 1"
    "export one.song --output -"
    "image one.song --output -"
)
for args in "${stdout_cases[@]}"; do
    # shellcheck disable=SC2086
    "$cli" $args >/dev/full 2>err
    status=$?
    [[ $status -eq 1 ]] || fail "$args >/dev/full: status $status, expected 1"
    has "$args >/dev/full" "cannot write to standard output" err
    # shellcheck disable=SC2086
    "$cli" $args >&- 2>err
    status=$?
    [[ $status -eq 1 ]] || fail "$args >&-: status $status, expected 1"
done

# --- extensions, numbers and option values
run 0 "image pic.BMP" "$cli" image one.song --output pic.BMP
[[ -f pic.BMP && ! -e pic.BMP.bmp ]] || fail "pic.BMP became $(ls pic*)"
number_cases=(
    "+-3:not an integer" "--3:not an integer" "+:not an integer" "1e3:not an integer"
    " 1:not an integer" "0x10:not an integer"
    "9223372036854775808:out of range" "-9223372036854775809:out of range"
    "99999999999999999999:out of range" "12:out of range"
)
for entry in "${number_cases[@]}"; do
    value=${entry%%:*} reason=${entry#*:}
    run 2 "--key '$value'" "$cli" compose --key="$value"
    has "--key '$value'" "$reason" err
done
run 0 "--key +3" "$cli" compose --clock 1 --key +3 --output plus.song
for option in "--tempo-text=" "--index=" "--piece-number="; do
    command=$([[ $option == --tempo-text= ]] && echo perform || echo ops)
    run 2 "$command $option" "$cli" "$command" one.song "$option"
done

# --- time and memory follow the file's size, not the values inside it
python3 - <<'PY'
import struct
note = struct.pack('<Hiii', 1, 2**31 - 1, 100, 1)
body = b''.join(struct.pack('<i', 4) + b''.join(struct.pack('<i', 13) + note * 13 for _ in range(4))
                for _ in range(16))
open('long.song', 'wb').write(struct.pack('<7i', 0, 0, 1, 1, 1, 5, 16) + body)
PY
for command in show ops "export --output -"; do
    # shellcheck disable=SC2086
    "$cli" $command long.song 2>err | head -c 100000000 | wc -c >size
    [[ $(cat size) -lt 20000000 ]] || fail "$command of a long note wrote $(cat size) bytes"
    [[ ! -s err ]] || { fail "$command of a long note"; cat err; }
done

# --- soundfonts that were named must be there; library noise stays off stderr
run 1 "--soundfont missing" "$cli" render one.song --output m.wav --soundfont "$work/no.sf2"
has "missing soundfont" "no.sf2" err
SONVALE_SOUNDFONT="$work/gone.sf2" run 1 "SONVALE_SOUNDFONT missing" "$cli" render one.song --output m.wav
has "missing SONVALE_SOUNDFONT" "gone.sf2 (named by SONVALE_SOUNDFONT)" err
[[ ! -e m.wav ]] || fail "render wrote m.wav without its soundfont"
env -u XDG_RUNTIME_DIR "$cli" image one.song --output quiet.bmp 2>err
[[ ! -s err ]] || { fail "image printed noise"; cat err; }

echo "files contract: $failures failure(s)"
[[ $failures -eq 0 ]]
