// The monotonic clock every timing of the engine reads.
#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock (64-bit, never wraps).
int64_t MonotonicMilliseconds();
// Seconds (with fraction) of the same clock.
double MonotonicSeconds();
