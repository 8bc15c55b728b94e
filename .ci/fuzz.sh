#!/bin/bash
# Fuzzing in CI: builds the libFuzzer harnesses with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each, two at a time, for a bounded
# time from its committed corpus. libFuzzer exits non-zero on a crash, a
# failed check, a leak, an input slower than the timeout or memory beyond the
# limits, and that fails this script; the input is kept under
# build/fuzz/artifacts/ and printed in base64 in the log. Inputs found along
# the way collect in build/fuzz/corpus/ and are not committed.
#   FUZZ_SECONDS  time per harness (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz
cmake --build --preset fuzz

# An input of at most a few kilobytes never needs a 64 MB block; the RSS
# limit leaves room for AddressSanitizer's quarantine.
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1"
# The harnesses as fuzz/CMakeLists.txt builds them: every line of
# fuzz/harnesses.txt that is a name.
mapfile -t harnesses < <(grep -E '^[a-z0-9_]+$' fuzz/harnesses.txt)
mkdir -p build/fuzz/artifacts build/fuzz/logs
fuzz() {
    local harness=$1
    mkdir -p "build/fuzz/corpus/$harness"
    "build/fuzz/fuzz_$harness" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
        -dict="fuzz/$harness.dict" -artifact_prefix="build/fuzz/artifacts/$harness-" -print_final_stats=1 \
        "build/fuzz/corpus/$harness" "fuzz/corpus/$harness" >"build/fuzz/logs/$harness.log" 2>&1
}
# Two harnesses at a time, one per core; each one's log is printed whole
# when it ends, without libFuzzer's line for every new input.
failed=0
for ((i = 0; i < ${#harnesses[@]}; i += 2)); do
    pair=("${harnesses[@]:i:2}")
    pids=()
    for harness in "${pair[@]}"; do
        fuzz "$harness" &
        pids+=($!)
    done
    for k in "${!pair[@]}"; do
        status=0
        wait "${pids[$k]}" || status=$?
        echo "== fuzzed ${pair[$k]} for ${seconds}s"
        grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse)' "build/fuzz/logs/${pair[$k]}.log" || true
        if ((status != 0)); then
            echo "fuzzing ${pair[$k]} failed (exit $status); the input is under build/fuzz/artifacts/"
            failed=1
        fi
    done
done
exit "$failed"
