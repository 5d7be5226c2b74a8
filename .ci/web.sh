#!/usr/bin/env bash
# CI stage of the web page: installs Debian's emscripten and chromium and the
# pinned playwright-core, builds the page (wasm preset) and the native
# command line, and runs the browser tests against both.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

need=()
command -v em++ >/dev/null || need+=(emscripten)
command -v chromium >/dev/null || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${need[@]}"
fi

# The native command line the tests compare with (built already when the
# test workflow ran before), the emulated radio of the cable test, and the
# page.
cmake --preset default >/dev/null
cmake --build --preset default --target chanmill chanmill_cable_radio
cmake --workflow --preset wasm
(cd web && npm ci --no-audit --no-fund && npm test)
echo "web stage: $((SECONDS - started)) s"
