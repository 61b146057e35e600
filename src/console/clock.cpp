#include "console/clock.h"

#include <ctime>

#include "console/console_testing.h"

namespace {
ConsoleClock testClock = nullptr;
}

int64_t monotonicMicroseconds() {
    if (testClock != nullptr) return testClock();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void setConsoleClock(ConsoleClock clock) { testClock = clock; }
