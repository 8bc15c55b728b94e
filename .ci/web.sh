#!/bin/bash
# CI, web leg: builds the browser page (the core compiled to WebAssembly by
# Debian's emscripten), runs the core's unit tests in that WebAssembly build
# under Node.js, and tests the page in the system's headless Chromium,
# driven by a pinned playwright-core from the npm registry that never
# downloads a browser of its own. The page's downloads are compared byte for
# byte with the native converter's files, which this leg builds if the
# release build has not. Screenshots of the page's states are left in
# build/web/screenshots/ for a reviewer.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

# python3 makes the page test's pair of real size from gettext's catalogs
# (bench/catalog_tables.py).
packages=(cmake g++ emscripten chromium gettext googletest python3 rapidjson-dev)
# A Node.js from elsewhere (NodeSource) brings its own npm, which Debian's
# npm package would conflict with.
command -v npm >/dev/null || packages+=(npm)
.ci/install-packages.sh --no-install-recommends "${packages[@]}"
echo "web leg: tools ready after $((SECONDS - started)) s"

echo "== the page (web preset), with the core's unit tests for Node.js"
# The engine's deflate for workbooks (pako), pinned in web/package-lock.json.
npm ci --prefix web --no-audit --no-fund --loglevel=error
emcmake cmake --preset web -DVELLICORD_TESTS=ON -DVELLICORD_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
cmake --build --preset web

echo "== the core's unit tests in WebAssembly, under Node.js"
# One run of the whole program: CTest would start Node.js once per test.
# (Replacing one file twice fails under emscripten's file emulation only.)
# A thread started in the WebAssembly build never returns: the time limit
# turns such a hang into a failure.
timeout 300 node build/web/vellicord_node_tests.js --gtest_brief=1 \
    --gtest_filter=-RoundTrip.TextTablesSurviveRepeatedUnpackAndPack

echo "== the native converter, the test's reference"
if [ ! -x build/release/vellicord ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target vellicord
fi

echo "== the page in headless Chromium"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
node tests/web/page_test.mjs --site build/web/site --native build/release/vellicord \
    --work build/web/test --screenshots build/web/screenshots
echo "web leg: $((SECONDS - started)) s"
