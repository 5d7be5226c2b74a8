#!/usr/bin/env bash
# The release artefacts are the same bytes whatever folder builds them: builds
# them again from a clone of the last commit in another folder, at a path of
# another length, and compares every file with those of a first build (the
# folder given, else a build made here first). diffoscope, where installed,
# shows what differs. The builds of this script run no tests (--no-tests),
# and a first build that did gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
if [ -n "$(git status --porcelain)" ]; then
    echo "reproducible: uncommitted changes; the clone would build the last commit" >&2
    exit 2
fi
work=$(mktemp -d /tmp/chanmill-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
first=${1:-}
if [ -z "$first" ]; then
    first=$work/first
    .ci/artefacts.sh --no-tests "$first"
fi

other=$work/another/folder/chanmill-source
git clone -q --no-checkout . "$other"
git -C "$other" checkout -q --detach "$(git rev-parse HEAD)"
"$other/.ci/artefacts.sh" --no-tests "$work/second"

diff <(cd "$first" && ls) <(cd "$work/second" && ls)
failed=0
for file in "$first"/*; do
    name=$(basename "$file")
    if ! cmp "$file" "$work/second/$name"; then
        failed=1
        if command -v diffoscope >/dev/null; then
            diffoscope --text - --max-report-size 200000 "$file" "$work/second/$name" || true
        fi
    fi
done
[ $failed -eq 0 ] || { echo "reproducible: the artefacts differ" >&2; exit 1; }
echo "reproducible: $(ls "$first" | wc -l) files byte-identical from two folders in $((SECONDS - started)) s"
