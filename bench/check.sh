#!/bin/bash
# Times "-check" and "-chars" on a large generated table against "-txt" of
# the same table, all in one run (best wall time of several runs, and the
# peak resident set): -check should take at most twice as long as -txt.
#
#   bench/check.sh [MEGABYTES_OF_TEXT] [RUNS]
#
# The source is make_table's Latin-script table, the translation the same
# table with every word's letters shifted (make_translation); both as text
# tables and packed as HUF files, under build/bench/e2e (kept out of git).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measure.sh
start_bench "${1:-100}" "${2:-5}"
# -check's exit code 1 for findings is no failure here.
measure_ok_exits="0 1"
row_width=44

source_table=$work/latin-$megabytes.cvs
translation_table=$work/latin-$megabytes.translated.cvs
[ -s "$source_table" ] || "$bin/make_table" latin "$megabytes" >"$source_table"
[ -s "$translation_table" ] || "$bin/make_translation" <"$source_table" >"$translation_table"
"$bin/vellicord" -packtxt "$source_table" "$work/check-source.huf" >/dev/null
"$bin/vellicord" -packtxt "$translation_table" "$work/check-translation.huf" >/dev/null

echo "Best of $runs runs each; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Text tables $(stat -c %s "$source_table") and $(stat -c %s "$translation_table") bytes," \
     "$(($(wc -l <"$source_table") - 1)) entries; HUF files $(stat -c %s "$work/check-source.huf") and" \
     "$(stat -c %s "$work/check-translation.huf") bytes."
"$bin/vellicord" -check "$source_table" "$translation_table" | tr -d '\r' | grep '^Done' | sed 's/^/  /' || true

measure "$bin/vellicord" -txt "$work/check-source.huf" "$work/check-back.cvs"; row "-txt source.huf"; txt=$best_seconds
measure "$bin/vellicord" -check "$source_table" "$translation_table"; row "-check source.cvs translation.cvs"; check_tables=$best_seconds
measure "$bin/vellicord" -check "$work/check-source.huf" "$work/check-translation.huf"; row "-check source.huf translation.huf"; check_huf=$best_seconds
measure "$bin/vellicord" -chars "$translation_table" "$work/chars.txt"; row "-chars translation.cvs"; chars=$best_seconds
echo "  -check on text tables: $(ratio "$check_tables" "$txt") x -txt; on HUF files: $(ratio "$check_huf" "$txt") x -txt;" \
     "-chars: $(ratio "$chars" "$txt") x -txt"
