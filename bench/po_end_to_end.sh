#!/bin/bash
# Times the PO modes end to end against the text table modes on the same
# large generated tables: "-po" with a translation against "-txt", "-packpo"
# against "-packtxt"; best wall time of several runs and the peak memory
# (maximum resident set) of each, with gettext's msgfmt (once) where it is
# installed. The translation is first the table itself, so every entry is
# translated and the PO file holds every text twice, then a distinct one
# (bench/make_translation), so that nothing gains from equal inputs: the
# ratio to -txt is given for that one. The machine is shared, so only the
# ratios within one run mean much.
#
#   bench/po_end_to_end.sh [MEGABYTES_OF_TEXT] [RUNS] [KINDS...]
#
# The files (latin, cjk: as bench/end_to_end.sh makes them) stay under
# build/bench/e2e and out of git.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measure.sh
start_bench "$@"
row_width=26

echo "Best of $runs runs each, all in this one run; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
for kind in "${kinds[@]}"; do
    table=$work/$kind-$megabytes.cvs
    [ -s "$table" ] || "$bin/make_table" "$kind" "$megabytes" >"$table"
    huf=$work/$kind.huf
    po=$work/$kind.po
    translated=$work/$kind-$megabytes.translated.cvs
    [ -s "$translated" ] || "$bin/make_translation" <"$table" >"$translated"
    translated_huf=$work/$kind.translated.huf
    "$bin/vellicord" -packtxt "$table" "$huf" >/dev/null
    "$bin/vellicord" -packtxt "$translated" "$translated_huf" >/dev/null
    "$bin/vellicord" -po "$huf" "$huf" "$po" >/dev/null
    echo
    echo "$kind table: $(size_mb "$table") MB of text table; HUF file $(size_mb "$huf") MB; PO file $(size_mb "$po") MB"

    measure "$bin/vellicord" -txt "$huf" "$work/$kind.back.cvs"; row "vellicord -txt"; txt=$best_seconds
    measure "$bin/vellicord" -po "$huf" "$huf" "$po"; row "vellicord -po (pairs)"
    measure "$bin/vellicord" -po "$huf" "$translated_huf" "$work/$kind.translated.po"
    row "vellicord -po (translated)"; pairs=$best_seconds; pairs_peak=$peak_megabytes
    measure "$bin/vellicord" -po "$huf" "$work/$kind.pot"; row "vellicord -po (template)"
    measure "$bin/vellicord" -packtxt "$table" "$work/$kind.packtxt.huf"; row "vellicord -packtxt"; packtxt=$best_seconds
    measure "$bin/vellicord" -packpo "$po" "$work/$kind.packpo.huf"; row "vellicord -packpo"; packpo=$best_seconds; packpo_peak=$peak_megabytes
    cmp -s "$work/$kind.packtxt.huf" "$work/$kind.packpo.huf" || echo "  (note: -packpo and -packtxt gave different HUF files)"
    if command -v msgfmt >/dev/null; then
        saved_runs=$runs; runs=1
        measure msgfmt -o "$work/$kind.mo" "$po"; row "msgfmt (one run)"
        runs=$saved_runs
    fi

    larger=$(stat -c %s "$po")
    echo "  -po (translated): $(ratio "$pairs" "$txt") x the time of -txt;" \
         "peak memory $(ratio "$((pairs_peak * 1048576))" "$(stat -c %s "$work/$kind.translated.po")") x the larger file"
    echo "  -packpo: $(ratio "$packpo" "$packtxt") x the time of -packtxt;" \
         "peak memory $(ratio "$((packpo_peak * 1048576))" "$larger") x the larger file"
done
