#!/usr/bin/env bash
# Tab completion for sonvale-cli as bash runs it: the function registered by
# the script is called with the words of a command line, as on Tab.
set -uo pipefail
cli=$1
script=$2
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

source "$script"
complete -p sonvale-cli | grep -q -- '-F _sonvale_cli' || fail "sonvale-cli has no completion function"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/piece.song" "$work/picture.bmp"
cd "$work" || exit 1

complete_words() {  # complete_words WORD... : the last word is being completed
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _sonvale_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
has() {  # has NAME EXPECTED OFFERED
    grep -qxF -- "$2" <<<"$3" || fail "$1: '$2' not offered, got: $(tr '\n' ' ' <<<"$3")"
}
lacks() {
    ! grep -qxF -- "$2" <<<"$3" || fail "$1: '$2' offered"
}

# Every command, and every option of each as its own --help shows them.
commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
first_words=$(complete_words "")
for command in $commands; do
    has "commands" "$command" "$first_words"
    offered=$(complete_words "$command" --)
    for option in $("$cli" "$command" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
        has "$command options" "$option" "$offered"
    done
    has "$command options" --help "$offered"
done

# Cases that do not depend on parsing the help: prefixes, files, values.
has "command prefix" compose "$(complete_words co)"
lacks "command prefix" show "$(complete_words co)"
has "option prefix" --form-request "$(complete_words compose --form)"
lacks "option prefix" --clock "$(complete_words compose --form)"
has "file after --output" piece.song "$(complete_words compose --output pi)"
has "file after --soundfont" picture.bmp "$(complete_words play --soundfont pic)"
has "file after --log" piece.song "$(complete_words perform --log "")"
has "positional file" piece.song "$(complete_words show "")"
has "optional positional file" piece.song "$(complete_words play pi)"
lacks "no files for a number" piece.song "$(complete_words compose --clock "")"
lacks "no options for a number" --output "$(complete_words compose --clock "")"
[[ -z $(complete_words nosuchcommand --) ]] || fail "an unknown command gets completions"

[[ $failures -eq 0 ]] && echo "completion: ok"
exit $((failures > 0))
