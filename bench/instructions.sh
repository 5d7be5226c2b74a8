#!/usr/bin/env bash
# Prints the whole-process instruction counts (valgrind's callgrind, which
# repeat exactly on a busy machine) of four workloads for a chanmill
# executable:
#   start-up  no arguments (the usage text)
#   ID-5100   export of real/ID-5100.ICF
#   TH-D74    export of real/TH-D74.d74
#   import    a generated 100,000-line D-STAR CSV (every line a full row,
#             channels 0-999 in turn) imported into real/ID-5100.ICF and
#             written to a new file
#   repeaters the 1,500-entry repeater list of bench/repeater-list.py
#             imported into real/ID-5100.ICF (the whole list rebuilt), then
#             exported from the image that import wrote
#   engine    the same CSV imported by chanmill_engine_alone (beside the
#             executable, when it is there): the import engine with columns
#             that do nothing, so its cost apart from any model's
# Usage: bench/instructions.sh [executable] [testdata folder]
# (defaults: build-bench/chanmill and ../shared/testdata beside the project).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$here/build-bench/chanmill}")
data=$(realpath "${2:-$here/../shared/testdata}")
real=$data/real
for f in "$real/ID-5100.ICF" "$real/TH-D74.d74"; do
    [ -f "$f" ] || { echo "missing $f" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/bench/dstar-csv.sh" 100000 >"$work/import.csv"

# count NAME ARGS...: runs the executable under callgrind (stdin from $input)
# and prints the total number of instructions it executed.
count() {
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$exe" "$@" <"${input:-/dev/null}" >/dev/null 2>"$work/valgrind.err" || true
    local n
    n=$(sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$work/valgrind.err")
    [ -n "$n" ] || { cat "$work/valgrind.err" >&2; exit 1; }
    printf '%-10s %'"'"'15d\n' "$name" "$n"
}

count start-up
count ID-5100 "$real/ID-5100.ICF"
count TH-D74 "$real/TH-D74.d74"
input="$work/import.csv" count import "$real/ID-5100.ICF" "$work/new.ICF"
"$here/bench/repeater-list.py" --write "$work/repeaters.csv"
input="$work/repeaters.csv" count rpt-import "$real/ID-5100.ICF" "$work/repeaters.ICF"
count rpt-export --list=repeaters "$work/repeaters.ICF"
alone=$(dirname "$exe")/chanmill_engine_alone
if [ -x "$alone" ]; then
    exe=$alone input="$work/import.csv" count engine
fi
