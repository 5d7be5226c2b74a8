#!/usr/bin/env bash
# The static Linux program (of the tarball given, else of the release preset):
# static-PIE without any shared library, stripped, its debug information in
# the file its debug link names, with the same build ID; and it runs.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -gt 0 ]; then
    tar -C "$work" -xzf "$1"
    tar -C "$work" -xzf "${1%.tar.gz}-debug.tar.gz"
    program=$(echo "$work"/chanmill-*/chanmill)
else
    cmake --workflow --preset release
    program=build-release/chanmill
fi

# Every output is read whole before it is searched: under pipefail a grep -q
# that stops at its first match can end the command before it with SIGPIPE.
sections=$(readelf -S "$program")
[[ $(file "$program") =~ static-pie\ linked,\ .*stripped$ ]]
[[ $(ldd "$program" 2>&1 || true) =~ statically\ linked|not\ a\ dynamic\ executable ]]
if grep -q "\.debug_\|\.symtab\|\.comment" <<<"$sections"; then
    echo "release: $program keeps debug sections or symbols" >&2
    exit 1
fi
debug=$(dirname "$program")/$(readelf -p .gnu_debuglink "$program" | sed -n 's/^ *\[ *0\] *//p')
build_id() { readelf -n "$1" | sed -n 's/.*Build ID: //p'; }
[ "$(build_id "$program")" = "$(build_id "$debug")" ]
grep -q "\.debug_info" <<<"$(readelf -S "$debug")"

[ $# -eq 0 ] || .ci/links.sh "$(dirname "$program")/README.md"  # the tarball's
"$program" samples/IC-2820H.ICF 2>/dev/null | cmp - samples/IC-2820H.csv
version=$("$program" --version)
grep -qx "chanmill [0-9]*\.[0-9]*\.[0-9]*" <<<"${version%%$'\n'*}"
echo "release: static-PIE $program checked"
