#!/usr/bin/env bash
# The inputs of a grown corpus that add edge coverage to the committed one
# (fuzz/corpus/HARNESS), minimised by libFuzzer's merge, into WORK/new:
# small ones only (16 KiB at most), and none that holds a run of 48 bytes of
# a seed file, as the real images beside the project are never copied into it.
#
#   fuzz/keep-new.sh HARNESS WORK [SEED...]
#
# WORK/corpus is the grown corpus; FAST names the folder of the throughput
# build's harnesses (default build-fuzz-fast/fuzz).
set -euo pipefail
{
cd "$(dirname "$0")/.."
harness=${1:?usage: fuzz/keep-new.sh HARNESS WORK [SEED...]}
work=${2:?usage: fuzz/keep-new.sh HARNESS WORK [SEED...]}
shift 2
committed=fuzz/corpus/$harness
rm -rf "$work/merged" "$work/new"
mkdir -p "$work/merged" "$work/new"
[ -d "$committed" ] && cp -r "$committed/." "$work/merged/"
"${FAST:-build-fuzz-fast/fuzz}/fuzz_$harness" -merge=1 -use_counters=0 -rss_limit_mb=4096 \
    "$work/merged" "$work/corpus" >"$work/merge.log" 2>&1 || true
for file in "$work/merged"/*; do
    [ -e "$committed/$(basename "$file")" ] && continue
    [ "$(stat -c %s "$file")" -le 16384 ] && cp "$file" "$work/new/"
done
if [ $# -gt 0 ]; then
    python3 - "$work/new" "$@" <<'PY'
import os, sys
run = 32  # every shared run of 48 bytes holds one of these at a multiple of 16
seen = set()
for seed in sys.argv[2:]:
    files = [os.path.join(d, f) for d, _, fs in os.walk(seed) for f in fs] if os.path.isdir(seed) else [seed]
    for name in files:
        data = open(name, 'rb').read()
        seen.update(data[i:i + run] for i in range(0, len(data) - run + 1, 16))
for name in os.listdir(sys.argv[1]):
    path = os.path.join(sys.argv[1], name)
    data = open(path, 'rb').read()
    if any(data[i:i + run] in seen for i in range(len(data) - run + 1)):
        os.remove(path)
PY
fi
echo "fuzz_$harness: $(ls "$work/new" | wc -l) inputs add edges to $committed" \
    "($(cat "$work/new"/* 2>/dev/null | wc -c) bytes) in $work/new"
exit
}
