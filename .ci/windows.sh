#!/usr/bin/env bash
# Windows: cross-build chanmill.exe and its tests with MinGW-w64 (or take
# the build folder given, whose tests are built), run the tests under wine,
# then check that the .exe exports and writes every sample and real image
# byte for byte as the Linux program does (binary standard streams, the check
# line's MD5 from CNG, the safe save). Given the release zip, that is done
# with the zip's program, whose icon, properties and manifest are checked
# first.
#   windows.sh [LINUX-PROGRAM [ZIP [BUILD-FOLDER]]]
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:-build-test/chanmill}  # the Linux program to compare with
zip=${2:-}                       # the Windows zip of .ci/artefacts.sh
built=${3:-}                     # its build folder (build-dist/windows)

export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wine}
mkdir -p "$WINEPREFIX"
wineboot --init >/dev/null 2>&1 || true
if [ -n "$built" ]; then
    ctest --test-dir "$built" --output-on-failure -j2
else
    cmake --workflow --preset windows
fi

work=$(mktemp -d)
unpacked=$(mktemp -d)
trap 'rm -rf "$work" "$unpacked"' EXIT

# The zip's program shows the page's icon, names the version of project()
# and the copyright in its properties; its manifest asks for UTF-8, long
# paths and no elevation; the zip holds every file its README links.
exe=build-windows/chanmill.exe
if [ -n "$zip" ]; then
    unzip -q "$zip" -d "$unpacked"
    exe=$(echo "$unpacked"/chanmill-*/chanmill.exe)
    # (each image of the icon as icotool unpacks it: the resource pads them)
    mkdir "$unpacked/shown" "$unpacked/ours"
    wrestool -x --type=14 "$exe" >"$unpacked/shown/chanmill.ico"
    cp cmake/chanmill.ico "$unpacked/ours/"
    for icons in "$unpacked/shown" "$unpacked/ours"; do
        icotool -x -o "$icons" "$icons/chanmill.ico" && rm "$icons/chanmill.ico"
    done
    [ "$(ls "$unpacked/shown" | wc -l)" -eq 5 ]
    diff -r "$unpacked/shown" "$unpacked/ours"
    version=$(sed -n 's/^project(chanmill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    wrestool -x --raw --type=16 "$exe" | strings -el >"$unpacked/properties"
    for key in FileVersion ProductVersion; do
        [ "$(grep -A1 -x "$key" "$unpacked/properties" | tail -1)" = "$version" ]
    done
    grep -q "^Copyright (c) " "$unpacked/properties"
    wrestool -x --raw --type=24 "$exe" >"$unpacked/manifest"
    grep -q '<activeCodePage [^>]*>UTF-8</activeCodePage>' "$unpacked/manifest"
    grep -q '<longPathAware [^>]*>true</longPathAware>' "$unpacked/manifest"
    grep -q 'requestedExecutionLevel level="asInvoker"' "$unpacked/manifest"
    [ "$(wine "$exe" --version | sed -n 1p | tr -d '\r')" = "chanmill $version" ]
    .ci/links.sh "$(dirname "$exe")/README.md"
fi

images=(samples/*.ICF samples/*.img samples/*.d74 samples/*.d75)
[ -d ../shared/testdata/real ] && images+=(../shared/testdata/real/*.ICF ../shared/testdata/real/*.d74)
n=0
for image in "${images[@]}"; do
    n=$((n + 1))
    name=$n-$(basename "$image")
    # The SD-card settings file keeps no comment (one is refused).
    comment=("round trip")
    case $image in *-SD.d74 | *-SD.d75) comment=() ;; esac
    wine "$exe" "$image" >"$work/win.csv" 2>/dev/null
    "$linux" "$image" >"$work/linux.csv" 2>/dev/null
    cmp "$work/win.csv" "$work/linux.csv"
    wine "$exe" "$image" "$work/win-$name" "${comment[@]}" <"$work/linux.csv" 2>/dev/null
    "$linux" "$image" "$work/linux-$name" "${comment[@]}" <"$work/linux.csv" 2>/dev/null
    cmp "$work/win-$name" "$work/linux-$name"
    # The new image over the old one, through the safe save.
    cp "$image" "$work/same-$name"
    chmod u+w "$work/same-$name"
    wine "$exe" "$work/same-$name" "$work/same-$name" "${comment[@]}" \
        <"$work/linux.csv" 2>/dev/null
    cmp "$work/same-$name" "$work/linux-$name"
done
[ "$(ls "$work" | wc -l)" -eq $((2 + 3 * ${#images[@]})) ] || { echo "stray files" >&2; ls "$work" >&2; exit 1; }
echo "windows: tests passed under wine; ${#images[@]} images exported and written by $exe as on Linux"
