#!/bin/sh
# Builds the converter, unpacks the bundled HUF file, packs the bundled text
# table and unpacks the result again, showing that nothing changed. Then the
# translator's road: the PO file of the source beside the German text table
# (which must come out as the bundled german.po), packed into a HUF file;
# the same through a workbook, as a spreadsheet team would take it, and
# through a JSON file, as a script or a machine-translation tool would.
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

./build/release/vellicord -po examples/translations.huf examples/german.cvs "$out/german.po"
cmp examples/german.po "$out/german.po"
./build/release/vellicord -packpo examples/german.po "$out/german.huf"
./build/release/vellicord -txt "$out/german.huf" "$out/german.cvs"
echo "The German PO file came out as bundled, and packed into $out/german.huf (unpacked: $out/german.cvs)"

# The spreadsheet team's road: the workbook of the source beside the German
# text table, as Excel, LibreOffice or Google Sheets would open it, packed
# into the same HUF file as the German PO file.
./build/release/vellicord -xlsx examples/translations.huf examples/german.cvs "$out/german.xlsx"
./build/release/vellicord -packxlsx "$out/german.xlsx" "$out/german-from-xlsx.huf"
cmp "$out/german.huf" "$out/german-from-xlsx.huf"
echo "The German workbook $out/german.xlsx packed into the same HUF file as the PO file"

# The machine-translation road: the JSON file of the source beside the
# German text table (which must come out as the bundled german.json), as a
# script or ParaTranz would take it, packed by -pack, which tells its kind
# by content, into the same HUF file.
./build/release/vellicord -json examples/translations.huf examples/german.cvs "$out/german.json"
cmp examples/german.json "$out/german.json"
./build/release/vellicord -pack "$out/german.json" "$out/german-from-json.huf"
cmp "$out/german.huf" "$out/german-from-json.huf"
echo "The German JSON file came out as bundled and packed into the same HUF file as the PO file"
