#!/usr/bin/env bash
# Every release artefact of the last commit, into one folder (dist/ unless
# named) with their SHA256SUMS:
#   chanmill-VERSION.tar.gz            the source: the commit's files under
#                                      chanmill-VERSION/, debian/ among them
#   chanmill_VERSION-1_amd64.deb, chanmill-dbgsym_VERSION-1_amd64.deb
#                                      the Debian package and its debug
#                                      symbols, built by dpkg-buildpackage
#                                      from that tarball (in build-dist/debian,
#                                      beside the .dsc and .changes)
#   chanmill-VERSION-linux-x86_64.tar.gz  the static program beside README,
#                                      licence, news, docs/ (column references,
#                                      manual page) and completion/
#   chanmill-VERSION-windows-x86_64.zip   chanmill.exe beside the same documents
#   chanmill-VERSION-web.zip              the web page
#   ...-debug.tar.gz, ...-debug.zip       the debug information of the two
#                                      programs, which unpacks beside them
# Each build starts afresh in build-dist/; file dates and the banner's build
# date are SOURCE_DATE_EPOCH, the last commit's time unless given, so the same
# commit gives the same bytes in any folder (.ci/reproducible.sh checks that).
# The Debian build runs the tests from the tarball, and the Windows build
# builds its tests beside the program for .ci/windows.sh; --no-tests builds
# neither (the programs are the same bytes either way).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
tests=ON
[ "${1:-}" != --no-tests ] || { tests=OFF; shift; }
out=$(realpath -m "${1:-dist}")
builds=$PWD/build-dist

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
[ -f /usr/include/nettle/md5.h ] || need+=(nettle-dev)
command -v dpkg-buildpackage >/dev/null || need+=(dpkg-dev)
command -v dh >/dev/null || need+=(debhelper)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/share/bash-completion/bash_completion ] || need+=(bash-completion)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64)
command -v em++ >/dev/null || need+=(emscripten)
command -v zip >/dev/null || need+=(zip)
if [ ${#need[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${need[@]}"
fi

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022
version=$(sed -n 's/^project(chanmill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in project() of CMakeLists.txt" >&2; exit 1; }
cmake -DSOURCE_DIR="$PWD" -DVERSION="$version" -P tests/VersionTest.cmake
rm -rf "$builds" "$out"
mkdir -p "$builds/stage" "$out"

# build PRESET FOLDER TARGET [CMAKE OPTIONS...]: configure a preset in its own
# folder of build-dist/ and build the target, the output in FOLDER.log.
build() {
    local preset=$1 folder=$builds/$2 target=$3
    shift 3
    echo "=== $preset in $folder"
    { cmake --preset "$preset" -B "$folder" "$@" && cmake --build "$folder" -j2 --target "$target"; } \
        >"$folder.log" 2>&1 ||
        { tail -40 "$folder.log" >&2; exit 1; }
}

# stage FOLDER COMPONENT NAME: install a component into build-dist/stage/NAME.
stage() {
    cmake --install "$builds/$1" --component "$2" --prefix "$builds/stage/$3" >/dev/null
    chmod -R u=rwX,go=rX "$builds/stage/$3"
}

# The archives list their files in name order, dated SOURCE_DATE_EPOCH, with
# neither owners nor extra attributes (zip -X) nor folder entries (zip -D).
pack_tar() {
    tar -C "$builds/stage/$1" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mtime="@$SOURCE_DATE_EPOCH" -cf - "$2" | gzip -9n >"$out/$3"
}
pack_zip() {
    find "$builds/stage/$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$builds/stage/$1" && find "$2" -type f | sort | zip -q -X -D -9 "$out/$3" -@)
}

# The source as git archive gives the commit, in the same kind of archive
# as the others.
source=chanmill-$version
mkdir -p "$builds/stage/source"
git archive --format=tar --prefix="$source/" HEAD | tar -C "$builds/stage/source" -xf -
chmod -R u=rwX,go=rX "$builds/stage/source"
pack_tar source "$source" "$source.tar.gz"

# The Debian packages, built from that tarball as a distribution would.
echo "=== dpkg-buildpackage in $builds/debian"
mkdir -p "$builds/debian"
cp "$out/$source.tar.gz" "$builds/debian/chanmill_$version.orig.tar.gz"
tar -C "$builds/debian" -xzf "$out/$source.tar.gz"
options=${DEB_BUILD_OPTIONS:-} profile=()
[ $tests = ON ] || { options="$options nocheck"; profile=(-Pnocheck); }
(cd "$builds/debian/$source" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -J2 "${profile[@]}") \
    >"$builds/debian.log" 2>&1 || { tail -60 "$builds/debian.log" >&2; exit 1; }
grep -E "tests passed|tests failed" "$builds/debian.log" || true
cp "$builds/debian"/chanmill*_"$version"-*.deb "$out/"

linux=chanmill-$version-linux-x86_64
build release linux all
stage linux chanmill "linux/$linux"
stage linux debug "linux-debug/$linux"
pack_tar linux "$linux" "$linux.tar.gz"
pack_tar linux-debug "$linux" "$linux-debug.tar.gz"

windows=chanmill-$version-windows-x86_64
build windows windows all -DCHANMILL_TESTS=$tests
stage windows chanmill "windows/$windows"
stage windows debug "windows-debug/$windows"
pack_zip windows "$windows" "$windows.zip"
pack_zip windows-debug "$windows" "$windows-debug.zip"

web=chanmill-$version-web
NODE_PATH=/usr/share/nodejs build wasm web chanmill_site
mkdir -p "$builds/stage/web/$web"
cp "$builds/web/site"/* LICENSE "$builds/stage/web/$web/"
chmod -R u=rwX,go=rX "$builds/stage/web"
pack_zip web "$web" "$web.zip"

(cd "$out" && sha256sum -- * >SHA256SUMS)
cat "$out/SHA256SUMS"
echo "artefacts: $out in $((SECONDS - started)) s"
