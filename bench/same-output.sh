#!/usr/bin/env bash
# Checks that two chanmill executables give byte-identical results on every
# image of the shared test data (real/, icf/, icf-more/, icr6/, sdcard/): the
# export CSV, its diagnostics (after the banner line, which carries the build
# time) and exit code, and the image written by importing that export into a
# new file;
# then imports of every CSV of csv/, csv-more/ and generic/ into every real image.
# Usage: bench/same-output.sh old-executable new-executable [testdata folder]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
data=$(realpath "${3:-$here/../shared/testdata}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

for file in "$data"/real/* "$data"/icf/* "$data"/icf-more/* "$data"/icr6/* "$data"/sdcard/*; do
    case $file in *.md) continue ;; esac
    name=$(basename "$file")
    # The written image keeps the input's form: .ICF in any case is hex clone.
    target="new.${name##*.}"
    for which in old new; do
        exe=${!which}
        mkdir -p "$work/$which"
        (cd "$work/$which" && rm -f "$target" &&
            "$exe" "$file" >export.csv 2>export.err; echo "$?" >export.code
            "$exe" "$file" "$target" <export.csv >/dev/null 2>import.err; echo "$?" >import.code
            [ -f "$target" ] || : >"$target"
            sed -i 1d export.err import.err)
    done
    if agree "$name" export.csv export.err export.code import.err import.code "$target"; then
        same=$((same + 1))
        printf 'same  %-45s %8d CSV bytes, %8d image bytes\n' "$name" \
            "$(wc -c <"$work/new/export.csv")" "$(wc -c <"$work/new/$target")"
    else
        differ=$((differ + 1))
    fi
done

# Imports of other CSVs (makers', users', generic lists, and a generated
# D-STAR CSV whose rows change most fields) into every real image: the
# written image, the diagnostics and the exit code.
"$here/bench/dstar-csv.sh" 3000 >"$work/dstar.csv"
for file in "$data"/real/*; do
    case $file in *.md) continue ;; esac
    name=$(basename "$file")
    target="new.${name##*.}"
    for csv in "$data"/csv/*.csv "$data"/csv-more/*.csv "$data"/generic/*.csv "$work/dstar.csv"; do
        [ -f "$csv" ] || continue
        for which in old new; do
            exe=${!which}
            (cd "$work/$which" && rm -f "$target" &&
                "$exe" "$file" "$target" <"$csv" >/dev/null 2>import.err; echo "$?" >import.code
                [ -f "$target" ] || : >"$target"
                sed -i 1d import.err)
        done
        if agree "$name <$(basename "$csv")" import.err import.code "$target"; then
            same=$((same + 1))
        else
            differ=$((differ + 1))
        fi
    done
done

echo "$same files identical, $differ differ"
[ $differ = 0 ]
