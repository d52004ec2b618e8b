#!/usr/bin/env bash
# The command line's messages in the user's language: each failing command says
# the same thing in English and in Chinese, on the same lines, with the same
# exit status; the language follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
set -uo pipefail
cli=${SONVALE_CLI:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

fail() { echo "FAIL $*"; failures=$((failures + 1)); }

"$cli" compose --clock 1700000000 --output one.song || fail "compose one.song"
"$cli" compose --clock 1700000000 --count 3 --output three.song || fail "compose three.song"
# tempo 0 at byte 8; a header of 28 bytes ending in 0 sections
printf '\1\0\0\0\0\0\0\0\0\0\0\0\4\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0' >tempo0.song
head -c 45 one.song >cut.song

# expect STATUS LINES ENGLISH CHINESE COMMAND...: the first line of standard
# error in each language, and how many lines there are.
expect() {
    local status=$1 lines=$2 english=$3 chinese=$4
    shift 4
    local language expected got
    for language in en zh; do
        if [[ $language == en ]]; then
            expected=$english
            LANG=en_US.UTF-8 "$@" >out 2>err
        else
            expected=$chinese
            LANG=zh_CN.UTF-8 "$@" >out 2>err
        fi
        got=$?
        [[ $got -eq $status ]] || fail "$language $*: status $got, expected $status"
        [[ $(head -n 1 err) == "$expected" ]] ||
            fail "$language $*: got '$(head -n 1 err)', expected '$expected'"
        [[ $lines -eq 0 || $(wc -l <err) -eq $lines ]] ||
            fail "$language $*: $(wc -l <err) lines of standard error, expected $lines"
    done
}

expect 2 2 "sonvale-cli compose: --tempo: '+-3' is not an integer" \
    "sonvale-cli compose: --tempo：“+-3”不是整数" "$cli" compose --tempo +-3
expect 2 2 "sonvale-cli compose: --key: 9223372036854775808 is out of range (0..11)" \
    "sonvale-cli compose: --key：9223372036854775808 超出范围（0..11）" \
    "$cli" compose --key 9223372036854775808
expect 2 2 "sonvale-cli compose: unknown option --bogus" \
    "sonvale-cli compose: 未知选项 --bogus" "$cli" compose --bogus
expect 2 2 "sonvale-cli compose: option --tempo needs a value" \
    "sonvale-cli compose: 选项 --tempo 需要一个值" "$cli" compose --tempo
expect 2 2 "sonvale-cli compose: option --output needs a value, not an empty one" \
    "sonvale-cli compose: 选项 --output 需要一个值，不能为空" "$cli" compose --output=
expect 2 2 "sonvale-cli compose: unexpected argument 'x'" \
    "sonvale-cli compose: 多余的参数“x”" "$cli" compose x
expect 2 2 "sonvale-cli show: expected exactly one song file" \
    "sonvale-cli show: 需要恰好一个乐曲文件" "$cli" show
expect 2 2 "sonvale-cli export: --output OUT.mid is required" \
    "sonvale-cli export: 必须给出 --output OUT.mid" "$cli" export one.song
expect 2 2 \
    "sonvale-cli export: the output one.song is the input file one.song; writing it would destroy the input" \
    "sonvale-cli export: 输出 one.song 就是输入文件 one.song；写入会毁掉输入" \
    "$cli" export one.song --output one.song
expect 2 0 "sonvale-cli: unknown command 'sing'" "sonvale-cli: 未知命令“sing”" "$cli" sing
expect 1 1 "sonvale-cli show: tempo0.song: tempo 0 is below 1 (byte 8)" \
    "sonvale-cli show: tempo0.song：速度是 0，不应小于 1（第 8 字节）" "$cli" show tempo0.song
expect 1 1 "sonvale-cli ops: cut.song: section 1, line 1, note 1: the file ends before the velocity (byte 42)" \
    "sonvale-cli ops: cut.song：文件在读到第 1 段第 1 句第 1 个音的力度之前就结束了（第 42 字节）" \
    "$cli" ops cut.song
expect 1 1 "sonvale-cli show: cannot open missing.song: No such file or directory" \
    "sonvale-cli show: 无法打开 missing.song：没有这个文件或文件夹" "$cli" show missing.song
expect 1 1 "sonvale-cli export: three.song holds 3 pieces; choose one with --index 1..3" \
    "sonvale-cli export: three.song 有 3 首乐曲；请用 --index 1..3 选一首" \
    "$cli" export three.song --output x.mid
expect 1 1 "sonvale-cli show: three.song holds 3 pieces; --index 4 is past the end" \
    "sonvale-cli show: three.song 只有 3 首乐曲；--index 4 超出了末尾" \
    "$cli" show three.song --index 4
expect 1 1 "sonvale-cli compose: cannot write $work: it is a folder" \
    "sonvale-cli compose: 无法写入 $work：这是一个文件夹" "$cli" compose --output "$work"
if [[ -w /dev/full ]]; then
    expect 1 1 "sonvale-cli show: cannot write to standard output: No space left on device" \
        "sonvale-cli show: 无法写入标准输出：设备上没有剩余空间" \
        bash -c '"$0" show one.song >/dev/full' "$cli"
fi
if "$cli" pdf --help >/dev/null 2>&1; then
    expect 2 2 "sonvale-cli pdf: --page-size must be A4, Letter or A5, not 'B5'" \
        "sonvale-cli pdf: --page-size 只能是 A4、Letter 或 A5，不能是“B5”" \
        "$cli" pdf one.song --output x.pdf --page-size B5
fi

# A damaged soundfont is one line of ours, with no library's own lines around it.
soundfont=$(ls /usr/share/sounds/sf2/*.sf2 2>/dev/null | head -n 1)
if [[ -n $soundfont ]]; then
    for size in 10 100000; do
        head -c $size "$soundfont" >cut.sf2
        "$cli" render one.song --output x.wav --soundfont cut.sf2 2>err
        status=$?
        [[ $status -eq 1 && $(wc -l <err) -eq 1 ]] ||
            fail "soundfont cut at $size bytes: status $status, $(cat err)"
        grep -q '^sonvale-cli render: .*cut.sf2' err || fail "soundfont cut at $size: $(cat err)"
    done
fi

# Qt's own notes about the session are no concern of a picture's user.
for command in image pdf; do
    "$cli" $command --help >/dev/null 2>&1 || continue
    env -u XDG_RUNTIME_DIR "$cli" $command one.song --output "picture-$command.png" 2>err ||
        fail "$command without a session: $(cat err)"
    [[ ! -s err ]] || fail "$command without a session printed: $(cat err)"
done

# The language is chosen as gettext chooses it.
while IFS=: read -r environment expected; do
    env -u LANG $environment "$cli" show 2>err
    [[ $(head -n 1 err) == "sonvale-cli show: $expected" ]] ||
        fail "$environment: got '$(head -n 1 err)'"
done <<'TABLE'
LANG=zh_CN.UTF-8:需要恰好一个乐曲文件
LC_MESSAGES=zh_CN.UTF-8 LANG=en_US.UTF-8:需要恰好一个乐曲文件
LC_ALL=en_US.UTF-8 LANG=zh_CN.UTF-8:expected exactly one song file
LANGUAGE=zh_CN LANG=en_US.UTF-8:需要恰好一个乐曲文件
LANGUAGE=zh_CN LC_ALL=C:expected exactly one song file
LANG=fr_FR.UTF-8:expected exactly one song file
LANG=C:expected exactly one song file
TABLE

# Every command's help and the overview are translated, its options untouched.
for command in "" compose show ops image export render pdf musicxml; do
    LANG=en_US.UTF-8 "$cli" $command --help >en 2>/dev/null || continue
    LANG=zh_CN.UTF-8 "$cli" $command --help >zh || fail "$command --help in Chinese"
    head -n 1 zh | grep -q '^用法：sonvale-cli' || fail "$command --help: '$(head -n 1 zh)'"
    # the same options in both
    diff <(grep -o -- '--[a-z-]*' en | sort -u) <(grep -o -- '--[a-z-]*' zh | sort -u) >/dev/null ||
        fail "$command --help: the options differ between the languages"
done

((failures == 0)) || { echo "$failures failure(s)"; exit 1; }
echo "messages contract: all passed"
