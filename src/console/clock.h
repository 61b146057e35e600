#pragma once
// The monotonic clock that paces presenting the screen and the log's
// progress line.

#include <cstdint>

namespace vexo {

int64_t monotonicMicroseconds();

// For the checks made every pass (is the screen or the log's line due, may
// the keyboard be polled): the clock read afresh at every sixteenth call and
// repeated in between. A check on it may come a few passes late, never early.
int64_t pacingMicroseconds();

// For tests: a clock under the test's control, in microseconds; nullptr
// restores the real one.
using ConsoleClock = int64_t (*)();
void setConsoleClock(ConsoleClock clock);

}  // namespace vexo
