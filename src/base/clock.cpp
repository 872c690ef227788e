/*
 * Reads CLOCK_MONOTONIC afresh on each call and converts seconds plus nanoseconds, once to whole
 * milliseconds (fractions cut off), once to fractional seconds.
 */
#include "base/clock.h"

#include <time.h>

int64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_nsec) / 1000000;
}

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
