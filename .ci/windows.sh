#!/usr/bin/env bash
# Windows: cross-build chanmill.exe and its tests with MinGW-w64, run the
# tests under wine, then check that the .exe exports and writes the sample and
# every real image byte for byte as the Linux program does (binary standard
# streams, the check line's MD5 from CNG, the safe save).
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build-test/chanmill}  # the Linux program to compare with

export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wine}
mkdir -p "$WINEPREFIX"
wineboot --init >/dev/null 2>&1 || true
cmake --workflow --preset windows

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=(samples/IC-2820H.ICF)
[ -d ../shared/testdata/real ] && images+=(../shared/testdata/real/*.ICF ../shared/testdata/real/*.d74)
n=0
for image in "${images[@]}"; do
    n=$((n + 1))
    name=$n-$(basename "$image")
    wine build-windows/chanmill.exe "$image" >"$work/win.csv" 2>/dev/null
    "$linux" "$image" >"$work/linux.csv" 2>/dev/null
    cmp "$work/win.csv" "$work/linux.csv"
    wine build-windows/chanmill.exe "$image" "$work/win-$name" "round trip" <"$work/linux.csv" 2>/dev/null
    "$linux" "$image" "$work/linux-$name" "round trip" <"$work/linux.csv" 2>/dev/null
    cmp "$work/win-$name" "$work/linux-$name"
    # The new image over the old one, through the safe save.
    cp "$image" "$work/same-$name"
    chmod u+w "$work/same-$name"
    wine build-windows/chanmill.exe "$work/same-$name" "$work/same-$name" "round trip" \
        <"$work/linux.csv" 2>/dev/null
    cmp "$work/same-$name" "$work/linux-$name"
done
[ "$(ls "$work" | wc -l)" -eq $((2 + 3 * ${#images[@]})) ] || { echo "stray files" >&2; ls "$work" >&2; exit 1; }
echo "windows: tests passed under wine; ${#images[@]} images exported and written as on Linux"
