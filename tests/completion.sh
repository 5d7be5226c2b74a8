#!/usr/bin/env bash
# The bash completion of completion/chanmill, run as bash runs it at a
# prompt, in a folder of images and other files. Skips (77) without
# bash-completion. completion.sh COMPLETION-FILE
set -euo pipefail
library=/usr/share/bash-completion/bash_completion
[ -f "$library" ] || { echo "bash-completion is not installed; skipped"; exit 77; }
completion=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch radio.ICF other.d74 notes.txt
mkdir plain && touch plain/README.md

source "$library"
source "$completion"
# The completions of a command line whose last word is being typed.
completions() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _chanmill
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failed=0
while IFS='|' read -r line expected; do
    read -r -a words <<<"$line"
    [[ $line == *' ' ]] && words+=("")
    actual=$(completions "${words[@]}")
    if [[ $actual != "$expected" ]]; then
        echo "'$line': '$actual', not '$expected'"
        failed=1
    fi
done <<'CASES'
chanmill --vers|--version
chanmill --format=c|chirp
chanmill --format c|chirp
chanmill -|--at= --baud= --civ-address= --dry-run --erase-missing --force --format= --help --ignore-revision --list= --quiet --radio= --read-radio= --strict --verbose --version --write-radio= -h -q
chanmill r|radio.ICF
chanmill |other.d74 plain radio.ICF
chanmill radio.ICF --dr|--dry-run
chanmill radio.ICF new.ICF --str|--strict
chanmill --strict radio.ICF |other.d74 plain radio.ICF
chanmill radio.ICF --dry-run |other.d74 plain radio.ICF
chanmill radio.ICF new.ICF |
chanmill --format chirp radio.ICF |other.d74 plain radio.ICF
chanmill --list=r|repeaters rptcalls
chanmill --list repeaters radio.ICF |other.d74 plain radio.ICF
chanmill --read-radio=/dev/null |other.d74 plain radio.ICF
chanmill --read-radio=/dev/null radio.ICF |
chanmill --radio=IC-7|IC-7100 IC-7300
chanmill --read-radio=/dev/null --radio IC-9700 |other.d74 plain radio.ICF
chanmill -- --|
chanmill -- -x |other.d74 plain radio.ICF
chanmill plain/R|plain/README.md
CASES
[ $failed -eq 0 ]
echo "completion: every case as expected"
