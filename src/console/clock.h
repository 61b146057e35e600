#pragma once
// The monotonic clock that paces presenting the screen and the log's
// progress line.

#include <cstdint>

int64_t monotonicMicroseconds();
