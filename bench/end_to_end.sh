#!/bin/bash
# Times "-packtxt" and "-txt" end to end on large generated text tables, side
# by side with gzip -1, gzip -d, zstd -1 and zstd -d on the same text file in
# the same run; best wall time of several runs, and the peak memory (maximum
# resident set) of each tool. The machine is shared, so only the ratios
# within one run mean much.
#
#   bench/end_to_end.sh [MEGABYTES_OF_TEXT] [RUNS] [KINDS...]
#
# The tables (latin: Latin-script words; cjk: 12000 distinct CJK characters)
# are generated under build/bench/e2e and kept out of git.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/measure.sh
start_bench "$@"

echo "Best of $runs runs each, all in this one run; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
for kind in "${kinds[@]}"; do
    table=$work/$kind-$megabytes.cvs
    [ -s "$table" ] || "$bin/make_table" "$kind" "$megabytes" >"$table"
    huf=$work/$kind.huf
    "$bin/vellicord" -packtxt "$table" "$huf" >/dev/null
    "$bin/vellicord" -txt "$huf" "$work/$kind.back.cvs" >/dev/null
    cmp -s "$table" "$work/$kind.back.cvs" || echo "  (note: the unpacked table differs from the generated one)"
    entries=$(($(wc -l <"$table") - 1))
    larger=$(stat -c %s "$table")
    echo
    echo "$kind table: $(size_mb "$table") MB of text table, $entries entries; HUF file $(size_mb "$huf") MB"

    measure "$bin/vellicord" -packtxt "$table" "$huf"; row "vellicord -packtxt" ; pack=$best_seconds; pack_peak=$peak_megabytes
    measure sh -c 'exec gzip -1 -c "$0" >"$1"' "$table" "$work/$kind.cvs.gz"; row "gzip -1"; gzip1=$best_seconds
    measure zstd -q -1 -f "$table" -o "$work/$kind.cvs.zst"; row "zstd -1"; zstd1=$best_seconds
    measure "$bin/vellicord" -txt "$huf" "$work/$kind.back.cvs"; row "vellicord -txt"; unpack=$best_seconds; unpack_peak=$peak_megabytes
    measure sh -c 'exec gzip -d -c "$0" >"$1"' "$work/$kind.cvs.gz" "$work/$kind.gunzip.cvs"; row "gzip -d"; gzipd=$best_seconds
    measure zstd -q -d -f "$work/$kind.cvs.zst" -o "$work/$kind.unzstd.cvs"; row "zstd -d"; zstdd=$best_seconds

    echo "  -packtxt: $(ratio "$pack" "$gzip1") x the time of gzip -1, $(ratio "$pack" "$zstd1") x zstd -1;" \
         "peak memory $(ratio "$((pack_peak * 1048576))" "$larger") x the larger file"
    echo "  -txt:     $(ratio "$unpack" "$gzipd") x the time of gzip -d, $(ratio "$unpack" "$zstdd") x zstd -d;" \
         "peak memory $(ratio "$((unpack_peak * 1048576))" "$larger") x the larger file"
done
