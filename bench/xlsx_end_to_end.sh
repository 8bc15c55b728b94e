#!/bin/bash
# Times the workbook modes against the PO modes on the all-installed-
# catalogs table (bench/catalog_tables.py over every gettext catalog on
# the machine): "-xlsx" against "-po", without and with a translation, and
# "-packxlsx" against "-packpo". The two modes of a pair run in turn, run
# after run, so that the shared machine's slow spells fall on both; each
# keeps its best wall time and its largest peak memory (maximum resident
# set). Then LibreOffice (once, where it is installed) converts the CSV of
# the table's first ROWS rows to a workbook, for scale.
#
#   bench/xlsx_end_to_end.sh [RUNS] [ROWS]
#
# Peak memory is set against the larger of the input's and the output's
# text: a HUF file's is its text table, a workbook's the XML its parts
# inflate to. The files stay under build/bench/e2e/catalog and out of git.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measure.sh
runs=${1:-5}
rows=${2:-100000}
start_bench 0 "$runs"
row_width=30
dir=$work/catalog
mkdir -p "$dir"
[ -s "$dir/source.cvs" ] || python3 bench/catalog_tables.py "$dir"
v=$bin/vellicord
"$v" -packtxt "$dir/source.cvs" "$dir/source.huf" >/dev/null
"$v" -packtxt "$dir/translation.cvs" "$dir/translation.huf" >/dev/null
"$v" -po "$dir/source.huf" "$dir/translation.huf" "$dir/paired.po" >/dev/null
"$v" -xlsx "$dir/source.huf" "$dir/translation.huf" "$dir/paired.xlsx" >/dev/null

# Runs two commands in turn RUNS times each; sets best and peak (MB) of
# each as first_seconds, first_peak, second_seconds, second_peak.
measure_pair() {
    local first=$1 second=$2
    local saved_runs=$runs
    local best1="" best2="" peak1=0 peak2=0
    runs=1
    for ((turn = 0; turn < saved_runs; turn++)); do
        eval "measure $first"
        if [ -z "$best1" ] || (($(echo "$best_seconds < $best1" | bc))); then best1=$best_seconds; fi
        ((peak_megabytes > peak1)) && peak1=$peak_megabytes
        eval "measure $second"
        if [ -z "$best2" ] || (($(echo "$best_seconds < $best2" | bc))); then best2=$best_seconds; fi
        ((peak_megabytes > peak2)) && peak2=$peak_megabytes
    done
    runs=$saved_runs
    first_seconds=$best1 first_peak=$peak1 second_seconds=$best2 second_peak=$peak2
}

pair_rows() {
    best_seconds=$first_seconds peak_megabytes=$first_peak; row "$1"
    best_seconds=$second_seconds peak_megabytes=$second_peak; row "$2"
}

# The text a workbook's parts hold, inflated.
xml_bytes() { unzip -l "$1" | tail -n 1 | awk '{print $1}'; }
text_bytes() { stat -c %s "$1"; }
# Peak memory over the larger of two sizes in bytes.
peak_ratio() { ratio "$(($1 * 1048576))" "$(($2 > $3 ? $2 : $3))"; }

entries=$(($(wc -l <"$dir/source.cvs") - 1))
echo "Best of $runs runs each, in turn, all in this one run; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Catalog table: $entries entries; text tables $(size_mb "$dir/source.cvs") MB and" \
     "$(size_mb "$dir/translation.cvs") MB; PO file $(size_mb "$dir/paired.po") MB;" \
     "workbook $(size_mb "$dir/paired.xlsx") MB ($(($(xml_bytes "$dir/paired.xlsx") / 1000000)) MB of XML)"

measure_pair '"$v" -po "$dir/source.huf" "$dir/template.pot"' '"$v" -xlsx "$dir/source.huf" "$dir/template.xlsx"'
pair_rows "vellicord -po (template)" "vellicord -xlsx (template)"
echo "  -xlsx (template): $(ratio "$second_seconds" "$first_seconds") x the time of -po; peak memory" \
     "$(peak_ratio "$second_peak" "$(text_bytes "$dir/source.cvs")" "$(xml_bytes "$dir/template.xlsx")") x the larger text"

measure_pair '"$v" -po "$dir/source.huf" "$dir/translation.huf" "$dir/paired.po"' \
    '"$v" -xlsx "$dir/source.huf" "$dir/translation.huf" "$dir/paired.xlsx"'
pair_rows "vellicord -po (translated)" "vellicord -xlsx (translated)"
inputs=$(($(text_bytes "$dir/source.cvs") + $(text_bytes "$dir/translation.cvs")))
echo "  -xlsx (translated): $(ratio "$second_seconds" "$first_seconds") x the time of -po; peak memory" \
     "$(peak_ratio "$second_peak" "$inputs" "$(xml_bytes "$dir/paired.xlsx")") x the larger text"

measure_pair '"$v" -packpo "$dir/paired.po" "$dir/packpo.huf"' '"$v" -packxlsx "$dir/paired.xlsx" "$dir/packxlsx.huf"'
pair_rows "vellicord -packpo" "vellicord -packxlsx"
cmp -s "$dir/packpo.huf" "$dir/packxlsx.huf" || echo "  (note: -packpo and -packxlsx gave different HUF files)"
echo "  -packxlsx: $(ratio "$second_seconds" "$first_seconds") x the time of -packpo; peak memory" \
     "$(peak_ratio "$second_peak" "$(xml_bytes "$dir/paired.xlsx")" "$(text_bytes "$dir/translation.cvs")") x the larger text"

if command -v soffice >/dev/null; then
    # The first ROWS entries as CSV: id and source, quoted.
    head -n $((rows + 1)) "$dir/source.cvs" | tail -n +2 |
        sed -e 's/^ *\([0-9]*\);/\1;/' -e 's/"/""/g' -e 's/^\([0-9]*\);\(.*\)\r$/\1,"\2"/' >"$dir/rows.csv"
    head -n $((rows + 1)) "$dir/source.cvs" >"$dir/rows.cvs"
    measure "$v" -xlsx "$dir/rows.cvs" "$dir/rows.xlsx"; row "vellicord -xlsx, $rows rows"
    saved_runs=$runs; runs=1
    measure soffice --headless --convert-to xlsx --outdir "$dir/soffice" "$dir/rows.csv"
    row "LibreOffice, $rows rows (once)"
    runs=$saved_runs
fi
