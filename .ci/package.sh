#!/usr/bin/env bash
# The Debian package and the manual page: lint the page; check the package
# (the one given, else one built by the package preset) and its -dbgsym
# package with hardening-check and lintian; install it and use what it
# installed (program, version, manual page, completion, debug symbols).
set -euo pipefail
cd "$(dirname "$0")/.."

mandoc -T lint -W warning docs/chanmill.1
groff -t -man -ww -z docs/chanmill.1

if [ $# -gt 0 ]; then
    deb=$1
else
    rm -rf build-package
    cmake --workflow --preset package
    deb=$(ls build-package/chanmill_*.deb)
fi
dbgsym=$(dirname "$deb")/$(basename "$deb" | sed 's/^chanmill_/chanmill-dbgsym_/')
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

# lintian, every tag including pedantic and experimental ones. The one
# expected: an upstream package has no Debian bug to close.
lintian -i -EvIL +pedantic "$deb" "$dbgsym" | tee "$work/lintian"
if grep -E "^[EWIPX]: " "$work/lintian" | grep -v ": initial-upload-closes-no-bugs " | grep .; then
    echo "lintian: unexpected tags" >&2
    exit 1
fi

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
