#!/usr/bin/env bash
# Every file a shipped README links (not the anchors within it) is shipped
# beside it: links.sh README.md
set -euo pipefail
readme=$1
folder=$(dirname "$readme")
missing=0
while read -r link; do
    [ -e "$folder/$link" ] || { echo "$readme links $link, which is not there" >&2; missing=1; }
done < <(grep -o '](\([^)#]*\))' "$readme" | sed 's/^](\(.*\))$/\1/' | sort -u)
[ $missing -eq 0 ]
