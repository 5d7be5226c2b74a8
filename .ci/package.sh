#!/usr/bin/env bash
# The Debian packages of a build from the source tarball (the .changes that
# .ci/artefacts.sh leaves in build-dist/debian/): lint the manual page; check
# the source and binary packages with lintian, the program with
# hardening-check; run the autopkgtest against the built package (autopkgtest
# with the null server: on this machine); then use what the package
# installed (program, version, manual page, completion, debug symbols).
set -euo pipefail
cd "$(dirname "$0")/.."
changes=${1:-$(echo build-dist/debian/chanmill_*.changes)}
folder=$(dirname "$changes")
[ -f "$changes" ] || { echo "package: no $changes; .ci/artefacts.sh builds it" >&2; exit 2; }

mandoc -T lint -W warning docs/chanmill.1
groff -t -man -ww -z docs/chanmill.1

deb=$(echo "$folder"/chanmill_*.deb)
dbgsym=$(echo "$folder"/chanmill-dbgsym_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
dpkg-deb --contents "$dbgsym"

# Every hardening item on the program. Control-flow protection (CET) needs
# every object of the link marked; the C library's own start files are not
# on Debian 12, so it is required only where they are.
work=$(mktemp -d)
trap 'rm -rf "$work"; dpkg -r chanmill-dbgsym chanmill >/dev/null 2>&1 || true' EXIT
dpkg-deb -x "$deb" "$work/root"
cet=()
grep -q "x86 feature: IBT, SHSTK" <<<"$(readelf -n /usr/lib/x86_64-linux-gnu/Scrt1.o)" ||
    { cet=(--nocfprotection); echo "hardening-check: the C library's start files carry no CET; not required"; }
hardening-check "${cet[@]}" "$work/root/usr/bin/chanmill"

# lintian on the .dsc, both .deb and the .buildinfo, every tag including
# pedantic and experimental ones; debian/source/lintian-overrides gives the
# reason of each one the source expects. The one other expected: a package
# that upstream keeps has no Debian bug to close.
lintian -i -EvIL +pedantic "$changes" | tee "$work/lintian"
if grep -E "^[EWIPX]: " "$work/lintian" | grep -v ": initial-upload-closes-no-bugs " | grep .; then
    echo "lintian: unexpected tags" >&2
    exit 1
fi

# debian/tests against the package as built: installs it (and what the
# tests depend on) and runs them in the unpacked source package.
autopkgtest "$changes" -- null 2>&1 | tee "$work/autopkgtest" |
    grep -E "^(samples|autopkgtest .*(summary|results))|passed, " || true
grep -Eq "^samples +PASS" <<<"$(cat "$work/autopkgtest")" ||
    { tail -40 "$work/autopkgtest" >&2; echo "autopkgtest failed" >&2; exit 1; }

dpkg -i "$deb" "$dbgsym"
/usr/bin/chanmill samples/IC-2820H.ICF 2>/dev/null | cmp - samples/IC-2820H.csv

# --version: the package's version without its Debian revision, then the
# banner: "Chanmill-x64 v0.32." then the last digit of the year, the month in
# hex, the day (blank-padded), '.', hour and minute (UTC) of the source date,
# which also dates the package's files.
version=$(dpkg-deb -f "$deb" Version)
read -r year month day hm < <(LC_ALL=C date -u -r /usr/bin/chanmill '+%Y %-m %e %H%M' | sed 's/  */ /g')
expected=$(printf 'Chanmill-x64 v%s.%s%X%2s.%s ' "${version%.*}" "${year: -1}" "$month" "$day" "$hm")
{ read -r line1; read -r line2; } < <(/usr/bin/chanmill --version)
[[ $line1 == "chanmill ${version%-*}" ]] || { echo "version line '$line1' is not 'chanmill ${version%-*}'" >&2; exit 1; }
[[ $line2 == "$expected"*"$year" ]] || { echo "banner '$line2' is not '$expected... $year'" >&2; exit 1; }

# The debug symbols belong to the installed program: gdb finds them by its
# build ID and names the source of main.
id=$(readelf -n /usr/bin/chanmill | sed -n 's/.*Build ID: //p')
[ -f "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ]
if command -v gdb >/dev/null; then
    grep -q 'driver/main.cpp' <<<"$(gdb -batch -ex "info line main" /usr/bin/chanmill)"
fi

man -l /usr/share/man/man1/chanmill.1.gz 2>&1 >/dev/null | { ! grep .; }
# (each output read whole: a grep -q that stops early under pipefail can end
# the command before it with SIGPIPE)
grep -q "convert radio channel-memory images" <<<"$(MANPAGER=cat man chanmill)"
[ -f /usr/share/doc/chanmill/columns-IC-2820H.md ]
.ci/links.sh /usr/share/doc/chanmill/README.md  # every file it links is installed

# The completion bash finds on demand is the one the tests ran.
cmp /usr/share/bash-completion/completions/chanmill completion/chanmill
echo "package: $deb and $(basename "$dbgsym") checked"
