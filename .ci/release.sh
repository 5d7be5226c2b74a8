#!/usr/bin/env bash
# The static Linux program: no shared library at all, and it runs.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset release
{ ldd build-release/chanmill 2>&1 || true; } | grep -q "not a dynamic executable"
build-release/chanmill samples/IC-2820H.ICF 2>/dev/null | cmp - samples/IC-2820H.csv
echo "release: static build-release/chanmill checked"
