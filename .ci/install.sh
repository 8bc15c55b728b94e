#!/bin/bash
# CI: installs the release build into a scratch prefix and builds a small
# project of someone else's against the installed CMake package, then runs
# it: find_package(Vellicord) and Vellicord::core must be all it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix="$PWD/build/install"
rm -rf "$prefix" build/consumer
cmake --install build/release --prefix "$prefix"
test -x "$prefix/bin/vellicord"
# The documents a translator reads, the guide in its folder beside the README.
test -f "$prefix/share/doc/vellicord/README.md"
test -f "$prefix/share/doc/vellicord/docs/guide.md"
# The browser page, which the web leg has built by now.
test -f "$prefix/share/vellicord/web/index.html"
test -f "$prefix/share/vellicord/web/engine.js"
cmake -S tests/consumer -B build/consumer -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build build/consumer
build/consumer/app build/consumer/hello.huf
echo "Installed package: the consumer project built and ran"
