#!/usr/bin/env bash
# The man pages exist and sonvale-cli(1) names every command the program
# lists, with each command's options.
set -uo pipefail
cli=$1
dir=$2
app_page=${3:-}  # sonvale.1 when the desktop program is built
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

for page in sonvale-cli.1 $app_page; do
    [[ -s $dir/$page ]] || fail "$page was not generated"
done
[[ $failures -eq 0 ]] || exit 1

# The page as a reader sees it: roff rendered to plain text.
command -v man >/dev/null || { echo "FAIL man is not installed (scripts/install-deps.sh)"; exit 1; }
text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$dir/sonvale-cli.1" 2>/dev/null | col -b)
for section in NAME SYNOPSIS COMMANDS EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "sonvale-cli.1 has no $section section"
done

commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
[[ -n $commands ]] || fail "no commands in sonvale-cli --help"
for command in $commands; do
    entry=$(awk -v name="$command" '
        $0 == "   " name { on = 1; next }
        on && (/^   [a-z]/ || /^[A-Z]/) { exit }
        on' <<<"$text")
    [[ -n $entry ]] || { fail "sonvale-cli.1 has no entry for $command"; continue; }
    for option in $("$cli" "$command" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
        grep -q -- "$option" <<<"$entry" || fail "sonvale-cli.1 does not show $command's $option"
    done
done

if [[ -n $app_page ]]; then
    app_text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$dir/sonvale.1" 2>/dev/null | col -b)
    for option in --print --printer --soundfont --midi-port --version; do
        grep -q -- "$option" <<<"$app_text" || fail "sonvale.1 does not show $option"
    done
    grep -q "应用程序向导生成的本地应用程序/Sonvale.conf" <<<"$app_text" ||
        fail "sonvale.1 does not name the settings file"
fi

[[ $failures -eq 0 ]] && echo "man pages: ok"
exit $((failures > 0))
