#include "console/clock.h"

#include <ctime>

#include "console/console.h"

namespace vexo {

namespace {
ConsoleClock testClock = nullptr;
}

int64_t monotonicMicroseconds() {
    if (testClock != nullptr) return testClock();
    // Read on every pass of the loop: the coarse clock costs a fifth of the
    // fine one, and a few milliseconds are precision enough for pacing.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void setConsoleClock(ConsoleClock clock) { testClock = clock; }

}  // namespace vexo
