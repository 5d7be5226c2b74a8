#!/usr/bin/env bash
# The Debian package and the manual page: lint the page, build the package
# with a fixed build date, check it with lintian, install it and use what it
# installed (program, manual page, completion).
set -euo pipefail
cd "$(dirname "$0")/.."

mandoc -T lint -W warning docs/chanmill.1
groff -t -man -ww -z docs/chanmill.1

# The banner shows the build date: the date of the last commit makes the
# package reproducible.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
export SOURCE_DATE_EPOCH
rm -rf build-package
cmake --workflow --preset package
deb=$(ls build-package/chanmill_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
lintian --fail-on error "$deb"

dpkg -i "$deb"
trap 'dpkg -r chanmill >/dev/null' EXIT
/usr/bin/chanmill samples/IC-2820H.ICF 2>/dev/null | cmp - samples/IC-2820H.csv

# The banner of the package: "Chanmill-x64 v0.32." then the last digit of the
# year, the month in hex, the day (blank-padded), '.', hour and minute (UTC).
read -r year month day hm < <(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%Y %-m %e %H%M' | sed 's/  */ /g')
expected=$(printf 'Chanmill-x64 v0.32.%s%X%2s.%s ' "${year: -1}" "$month" "$day" "$hm")
banner=$(/usr/bin/chanmill --version)
[[ $banner == "$expected"*"$year" ]] || { echo "banner '$banner' is not '$expected... $year'" >&2; exit 1; }

man -l /usr/share/man/man1/chanmill.1.gz 2>&1 >/dev/null | { ! grep .; }
MANPAGER=cat man chanmill | grep -q "convert radio channel-memory images"
[ -f /usr/share/doc/chanmill/columns-IC-2820H.md ]

# Completion: options, the values of --format, then image files.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source /usr/share/bash-completion/completions/chanmill
        complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"
                           COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _chanmill; echo "${COMPREPLY[*]}"; }
        [[ $(complete_words chanmill --ver) == --version ]]
        [[ $(complete_words chanmill --format=c) == *chirp* ]]
        [[ $(complete_words chanmill samples/IC-2820H.) == samples/IC-2820H.ICF ]]
        [[ $(complete_words chanmill READ) == README.md ]]  # no image here: any file
    '
fi
echo "package: $deb checked"
