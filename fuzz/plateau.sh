#!/usr/bin/env bash
# Runs one harness until its coverage stops growing: in slices of 10 minutes
# of the throughput build (no sanitizers), until three slices in a row (30
# minutes) found no new coverage, or 2 hours have passed. After each slice it
# prints the executions, exec/s and coverage so far. Then the sanitizer build
# replays the whole corpus it grew and fuzzes on for 5 minutes (its exec/s),
# and every finding of either build is kept in the work folder.
#
#   fuzz/plateau.sh HARNESS [WORK]
#
# Needs both builds: cmake --workflow --preset fuzz-fast and --preset fuzz.
# WORK (default /tmp/chanmill-plateau/HARNESS) keeps the grown corpus in
# corpus/, the inputs that add coverage to the committed corpus in new/
# (fuzz/keep-new.sh), and crash-*, timeout-*, oom-*.
# FAST and CHECKED name other folders of the two builds' harnesses (a copy,
# so that a rebuild does not change a run). Settings for a test of the script
# itself: SLICE (seconds, 600), QUIET_SLICES (3), MAX_SLICES (12),
# SANITIZED (seconds, 300).
set -euo pipefail
# The whole script is read before it runs (the braces), so that editing it
# does not change runs already going.
{
cd "$(dirname "$0")/.."

harness=${1:?usage: fuzz/plateau.sh HARNESS [WORK]}
work=${2:-/tmp/chanmill-plateau/$harness}
slice=${SLICE:-600}
quiet_slices=${QUIET_SLICES:-3}
max_slices=${MAX_SLICES:-12}
sanitized=${SANITIZED:-300}
fast=${FAST:-build-fuzz-fast/fuzz}/fuzz_$harness
checked=${CHECKED:-build-fuzz/fuzz}/fuzz_$harness
for program in "$fast" "$checked"; do
    [ -x "$program" ] || { echo "$program is missing: build the fuzz-fast and fuzz presets" >&2; exit 2; }
done

mkdir -p "$work/corpus" "$work/new"
[ -d "fuzz/corpus/$harness" ] && cp -rn "fuzz/corpus/$harness/." "$work/corpus/"
# Seeds beyond the committed corpus, as CI gives them: the sample and the
# real images beside the project, read in place.
shared=../shared/testdata
seeds=()
case $harness in
    hexclone) seeds=(samples); for d in "$shared/real" "$shared/icf" "$shared/icr6"; do [ -d "$d" ] && seeds+=("$d"); done ;;
    binary) mkdir -p "$work/seeds"
            for f in "$shared/real/TH-D74.d74" "$shared"/sdcard/*.d74; do [ -f "$f" ] && cp "$f" "$work/seeds/"; done
            seeds=("$work/seeds") ;;
esac
options=(-rss_limit_mb=4096 -timeout=25 -print_final_stats=1 -artifact_prefix="$work/")

# One run of `program` for `seconds` over the corpus; sets executions,
# rate and coverage from its final report.
run() {
    local program=$1 seconds=$2 log=$work/last.log
    "$program" "${options[@]}" -max_total_time="$seconds" "$work/corpus" "${seeds[@]}" >"$log" 2>&1 || true
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    coverage=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    features=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    : "${executions:=0}" "${rate:=0}" "${coverage:=0}" "${features:=0}"
}

findings() { ls "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-* 2>/dev/null | wc -l; }

# A slice is `slice` seconds of fuzzing: a run that stops early at a finding
# (kept in the work folder) is followed by another for the rest.
total=0 best=0 quiet=0 slices=0 started=$SECONDS
while [ "$slices" -lt "$max_slices" ] && [ "$quiet" -lt "$quiet_slices" ]; do
    slice_end=$((SECONDS + slice)) slice_executions=0 slice_best=0
    while [ "$SECONDS" -lt "$slice_end" ]; do
        run "$fast" $((slice_end - SECONDS))
        slice_executions=$((slice_executions + executions))
        [ "$coverage" -gt "$slice_best" ] && slice_best=$coverage
    done
    slices=$((slices + 1))
    total=$((total + slice_executions))
    if [ "$slice_best" -gt "$best" ]; then best=$slice_best; quiet=0; else quiet=$((quiet + 1)); fi
    printf 'fuzz_%s %4d min  %12d executions  %7d exec/s  cov %6d  ft %7d  corpus %6d  findings %d\n' \
        "$harness" $(((SECONDS - started) / 60)) "$total" $((slice_executions / slice)) \
        "$slice_best" "$features" "$(ls "$work/corpus" | wc -l)" "$(findings)"
done
if [ "$quiet" -ge "$quiet_slices" ]; then
    verdict="no new coverage in the last $((quiet * slice / 60)) minutes"
else
    verdict="stopped after $((slices * slice / 60)) minutes, coverage still rising"
fi
fast_rate=$((total / (SECONDS - started)))

# The sanitizers over every input the fast build kept, then on for a while.
"$checked" "${options[@]}" -runs=0 "$work/corpus" >"$work/replay.log" 2>&1 || true
run "$checked" "$sanitized"
echo "fuzz_$harness: $verdict; $total executions at $fast_rate exec/s, cov $best;" \
    "sanitizer build $rate exec/s; findings $(findings)"

# What the grown corpus adds to the committed one.
# Inputs that hold a piece of the real images beside the project are left out.
real=()
for seed in "${seeds[@]}"; do [ "$seed" = samples ] || real+=("$seed"); done
FAST=$(dirname "$fast") fuzz/keep-new.sh "$harness" "$work" "${real[@]}"
exit
}
