#include "console/clock.h"

#include <ctime>

#include "console/console.h"

namespace vexo {

namespace {

ConsoleClock testClock = nullptr;

// A pass takes a fraction of a microsecond and pacing needs a millisecond:
// the checks of a few passes share one reading.
constexpr int PACING_READS_SHARED = 16;
int pacingReadsLeft = 0;
int64_t pacingReading = 0;

}  // namespace

int64_t monotonicMicroseconds() {
    if (testClock != nullptr) return testClock();
    // The coarse clock costs a fifth of the fine one, and a few milliseconds
    // are precision enough for pacing.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t pacingMicroseconds() {
    if (testClock != nullptr) return testClock();
    if (pacingReadsLeft > 0) {
        --pacingReadsLeft;
        return pacingReading;
    }
    pacingReadsLeft = PACING_READS_SHARED - 1;
    pacingReading = monotonicMicroseconds();
    return pacingReading;
}

void setConsoleClock(ConsoleClock clock) { testClock = clock; }

}  // namespace vexo
