#!/bin/sh
# Builds the converter, unpacks the bundled HUF file, packs the bundled text
# table and unpacks the result again, showing that nothing changed.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
out=build/example
mkdir -p "$out"
./build/release/vellicord -txt examples/translations.huf "$out/unpacked.cvs"
./build/release/vellicord -packtxt examples/translations.cvs "$out/packed.huf"
./build/release/vellicord -txt "$out/packed.huf" "$out/repacked.cvs"
cmp "$out/unpacked.cvs" "$out/repacked.cvs"
echo "The example table went through -txt, -packtxt and -txt unchanged: $out/repacked.cvs"
