#!/bin/bash
# CI, Windows leg: cross-builds the converter and its tests with MinGW-w64
# and runs every test under Wine. One persistent wineserver serves the whole
# run, so that each test starts in a moment instead of booting Wine anew.
set -euo pipefail
cd "$(dirname "$0")/.."

# Wine's recommendations (fonts, sound, graphics) are of no use to console tests.
.ci/install-packages.sh --no-install-recommends \
    cmake g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 googletest libz-mingw-w64-dev rapidjson-dev

export WINEPREFIX="$PWD/build/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer and no window: the tests are console programs.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

echo "== Wine prefix"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null
trap 'wineserver -k || true' EXIT
# Booting here starts Wine's service processes with no pipe of CTest's, which
# they would otherwise hold open, and CTest wait on, as long as they live.
wineboot -i </dev/null >/dev/null 2>&1

echo "== Windows cross build, tests under Wine"
cmake --workflow --preset windows

echo "== Windows release zip"
(cd build/windows && cpack -C Release)
# The zip carries the guide beside the README, and the browser page, which
# the web leg has built by now.
zip_files=$(cmake -E tar tf build/windows/vellicord-*-Windows.zip)
grep -q '/docs/guide.md$' <<<"$zip_files"
grep -q '/web/index.html$' <<<"$zip_files"
