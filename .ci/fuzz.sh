#!/bin/bash
# Fuzzing in CI: builds the libFuzzer harnesses with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each, one after the other, for a bounded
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
for harness in huf_open csv_import pack_round_trip po_read check_pair xlsx_read; do
    echo "== fuzzing $harness for ${seconds}s"
    mkdir -p "build/fuzz/corpus/$harness" build/fuzz/artifacts
    "build/fuzz/fuzz_$harness" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
        -dict="fuzz/$harness.dict" -artifact_prefix="build/fuzz/artifacts/$harness-" -print_final_stats=1 \
        "build/fuzz/corpus/$harness" "fuzz/corpus/$harness" 2>&1 | { grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse)' || true; }
done
