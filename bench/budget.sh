#!/usr/bin/env bash
# The speed budget: builds the static program (the release preset, as users
# get it) of each git revision given and times real exports and imports of
# them all with bench/wall-time.py, run by run in turn, 200 runs each; an
# executable may be given instead of a revision. A faster path beside a
# simple one stays only where taking it out makes one of those medians more
# than 10 % slower.
# Usage: bench/budget.sh REVISION|EXECUTABLE... (e.g. bench/budget.sh 74b0a20 HEAD)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exes=()
for given in "$@"; do
    if [ -x "$given" ] && [ -f "$given" ]; then
        exes+=("$(realpath "$given")")
        continue
    fi
    tree=$work/$(git -C "$here" rev-parse --short "$given")
    mkdir -p "$tree"
    git -C "$here" archive "$given" | tar -x -C "$tree"
    (cd "$tree" && cmake --workflow --preset release >build.log 2>&1) ||
        { tail -20 "$tree/build.log" >&2; exit 1; }
    exes+=("$tree/build-release/chanmill")
done
echo "$(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$here/bench/wall-time.py" "${exes[@]}"
