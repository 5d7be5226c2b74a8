#!/usr/bin/env bash
# Checks that two chanmill executables give byte-identical results on every
# image and every CSV of the shared test data and of samples/: for each image
# the export (in the model's own layout and in the generic one), its
# diagnostics (after the banner line, which carries the build time) and exit
# code, and the image written by importing that export into a new file; then
# the import of every CSV (and of a generated D-STAR CSV whose rows change
# most fields) into every image, plain, as a dry run (its change report),
# with --strict and --erase-missing, as a repeater list and as repeaters put
# into channels: written image, report, diagnostics and exit code. Also each
# image's exports of its other lists (repeaters, call signs, banks), and the
# imports of the list CSVs as those lists.
# Usage: bench/same-output.sh old-executable new-executable [testdata folder]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
data=$(realpath "${3:-$here/../shared/testdata}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/old" "$work/new"

same=0
differ=0

# agree LABEL PART...: true when the old and new runs left equal PARTs;
# names each that differs.
agree() {
    local label=$1 part ok=0
    shift
    for part in "$@"; do
        cmp -s "$work/old/$part" "$work/new/$part" || { ok=1; echo "DIFFERS: $label $part"; }
    done
    return $ok
}

tally() {
    if agree "$@"; then same=$((same + 1)); else differ=$((differ + 1)); fi
}

# run WHICH NAME ARGS...: runs the WHICH executable in its folder, keeping
# standard output as NAME.out, standard error without the banner as
# NAME.err and the exit code as NAME.code; standard input from $input.
run() {
    local which=$1 name=$2
    shift 2
    local exe=${!which}
    (cd "$work/$which" && "$exe" "$@" <"$input" >"$name.out" 2>"$name.err"
        echo "$?" >"$name.code"
        sed -i 1d "$name.err")
}

images=()
for file in "$data"/*/* "$here"/samples/*; do
    case $file in *.md | *.csv | *.CSV | *.hmk) continue ;; esac
    [ -f "$file" ] && images+=("$file")
done
csvs=()
for file in "$data"/*/*.csv "$data"/*/*.hmk "$here"/samples/*.csv; do
    [ -f "$file" ] && csvs+=("$file")
done
"$here/bench/dstar-csv.sh" 3000 >"$work/dstar.csv"
csvs+=("$work/dstar.csv")

for file in "${images[@]}"; do
    name=$(basename "$file")
    # The written image keeps the input's form: .ICF in any case is hex clone.
    target="new.${name##*.}"
    for which in old new; do
        input=/dev/null run "$which" export "$file"
        input=/dev/null run "$which" generic --format=chirp "$file"
        for list in repeaters mycalls urcalls rptcalls banks; do
            input=/dev/null run "$which" "$list" --list=$list "$file"
        done
        rm -f "$work/$which/$target"
        input="$work/$which/export.out" run "$which" import "$file" "$target"
        [ -f "$work/$which/$target" ] || : >"$work/$which/$target"
    done
    tally "$name" export.out export.err export.code generic.out generic.err generic.code \
        repeaters.out repeaters.err repeaters.code mycalls.out mycalls.err mycalls.code \
        urcalls.out urcalls.err urcalls.code rptcalls.out rptcalls.err rptcalls.code \
        banks.out banks.err banks.code import.err import.code "$target"
done

for file in "${images[@]}"; do
    name=$(basename "$file")
    target="new.${name##*.}"
    for input in "${csvs[@]}"; do
        for which in old new; do
            rm -f "$work/$which/$target" "$work/$which/strict.$target" "$work/$which/into.$target"
            run "$which" import "$file" "$target" comment
            run "$which" dry --dry-run "$file" "$target"
            run "$which" strict --strict --erase-missing "$file" "strict.$target"
            run "$which" list --list=repeaters --dry-run "$file" "$target"
            run "$which" into --list=channels --at=100 "$file" "into.$target"
            for written in "$target" "strict.$target" "into.$target"; do
                [ -f "$work/$which/$written" ] || : >"$work/$which/$written"
            done
        done
        tally "$name <$(basename "$input")" import.err import.code "$target" \
            dry.out dry.err dry.code strict.err strict.code "strict.$target" \
            list.out list.err list.code into.err into.code "into.$target"
    done
done

# The radio's other lists imported from the list CSVs of the shared data.
for file in "${images[@]}"; do
    name=$(basename "$file")
    target="new.${name##*.}"
    for input in "$data"/drlist/*.csv; do
        [ -f "$input" ] || continue
        for list in mycalls urcalls rptcalls banks; do
            for which in old new; do
                rm -f "$work/$which/$target"
                run "$which" "$list" --list=$list "$file" "$target"
                [ -f "$work/$which/$target" ] || : >"$work/$which/$target"
            done
            tally "$name <$(basename "$input") --list=$list" "$list.err" "$list.code" "$target"
        done
    done
done

echo "$same runs identical, $differ differ"
[ $differ = 0 ]
