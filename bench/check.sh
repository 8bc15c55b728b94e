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
megabytes=${1:-100}
runs=${2:-5}

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=build/bench
work=$bin/e2e
mkdir -p "$work"

source_table=$work/latin-$megabytes.cvs
translation_table=$work/latin-$megabytes.translated.cvs
[ -s "$source_table" ] || "$bin/make_table" latin "$megabytes" >"$source_table"
[ -s "$translation_table" ] || "$bin/make_translation" <"$source_table" >"$translation_table"
"$bin/vellicord" -packtxt "$source_table" "$work/check-source.huf" >/dev/null
"$bin/vellicord" -packtxt "$translation_table" "$work/check-translation.huf" >/dev/null

best_seconds=0
peak_megabytes=0
# Runs a command RUNS times; keeps the best wall time and the largest peak
# resident set. Its output goes nowhere; -check's exit code 1 for findings
# is no failure here.
measure() {
    best_seconds=""
    peak_megabytes=0
    for ((run = 0; run < runs; run++)); do
        local start=$EPOCHREALTIME
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null || true
        local end=$EPOCHREALTIME
        local seconds
        seconds=$(echo "scale=3; (${end/./} - ${start/./}) / 1000000" | bc)
        if [ -z "$best_seconds" ] || (($(echo "$seconds < $best_seconds" | bc))); then best_seconds=$seconds; fi
        local kilobytes
        kilobytes=$(tail -n 1 "$work/rss")
        if ((kilobytes / 1024 > peak_megabytes)); then peak_megabytes=$((kilobytes / 1024)); fi
    done
}
row() { printf '  %-44s %8.3f s %7d MB\n' "$1" "$best_seconds" "$peak_megabytes"; }
ratio() { echo "scale=2; $1 / $2" | bc; }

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
