# Shared by the end-to-end scripts (sourced, not run): timing a command
# RUNS times in $work, keeping the best wall time and the largest peak
# resident set, and printing rows and ratios.
best_seconds=0
peak_megabytes=0
# Runs a command RUNS times; keeps the best wall time and the largest peak
# resident set. The command's own output goes nowhere.
measure() {
    best_seconds=""
    peak_megabytes=0
    for ((run = 0; run < runs; run++)); do
        local start=$EPOCHREALTIME
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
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
row() { printf '  %-22s %8.3f s %7d MB\n' "$1" "$best_seconds" "$peak_megabytes"; }

