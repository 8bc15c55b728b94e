# Shared by the end-to-end scripts (sourced, not run): their common start,
# timing a command RUNS times in $work, keeping the best wall time and the
# largest peak resident set, and printing rows and ratios.

# Reads [MEGABYTES_OF_TEXT] [RUNS] [KINDS...] into megabytes, runs and kinds,
# builds the bench preset and sets bin and work (build/bench/e2e, where the
# generated tables are kept out of git). BENCH_BIN names another build's
# folder to time instead (say build/release), which is then not rebuilt.
start_bench() {
    megabytes=${1:-100}
    runs=${2:-5}
    shift $(($# > 2 ? 2 : $#))
    kinds=(latin cjk)
    if [ $# -gt 0 ]; then kinds=("$@"); fi
    if [ -z "${BENCH_BIN:-}" ]; then
        cmake --preset bench >/dev/null
        cmake --build --preset bench >/dev/null
    fi
    bin=${BENCH_BIN:-build/bench}
    work=build/bench/e2e
    mkdir -p "$work"
}

best_seconds=0
peak_megabytes=0
# Exit codes that count as success (-check's 1 for findings is one), and the
# width of a row's label.
measure_ok_exits="0"
row_width=22
# Runs a command RUNS times; keeps the best wall time and the largest peak
# resident set. The command's own output goes nowhere.
measure() {
    best_seconds=""
    peak_megabytes=0
    for ((run = 0; run < runs; run++)); do
        local start=$EPOCHREALTIME
        local status=0
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null || status=$?
        if [[ " $measure_ok_exits " != *" $status "* ]]; then
            echo "$* ended with exit code $status" >&2
            exit 1
        fi
        local end=$EPOCHREALTIME
        local seconds
        seconds=$(echo "${end/./} - ${start/./}" | bc)
        seconds=$(echo "scale=3; $seconds / 1000000" | bc)
        if [ -z "$best_seconds" ] || (($(echo "$seconds < $best_seconds" | bc))); then best_seconds=$seconds; fi
        local kilobytes
        kilobytes=$(tail -n 1 "$work/rss")
        if ((kilobytes / 1024 > peak_megabytes)); then peak_megabytes=$((kilobytes / 1024)); fi
    done
}

size_mb() { echo "scale=1; $(stat -c %s "$1") / 1000000" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }
row() { printf '  %-*s %8.3f s %7d MB\n' "$row_width" "$1" "$best_seconds" "$peak_megabytes"; }

