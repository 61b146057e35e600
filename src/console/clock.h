#pragma once
// The monotonic clock that paces presenting the screen and the log's
// progress line.

#include <cstdint>

namespace vexo {

int64_t monotonicMicroseconds();

// For tests: a clock under the test's control, in microseconds; nullptr
// restores the real one.
using ConsoleClock = int64_t (*)();
void setConsoleClock(ConsoleClock clock);

}  // namespace vexo
