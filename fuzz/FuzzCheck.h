// A property that a harness proves on every input. A broken one aborts, which
// libFuzzer reports as a crash with the input that caused it and the replay
// programs as a failed test; assert() would vanish from optimised builds.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition) ((condition) ? void() : ::fuzzing::checkFailed(#condition, __FILE__, __LINE__))

namespace fuzzing {

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace fuzzing
