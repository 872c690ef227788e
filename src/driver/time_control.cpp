#include "driver/time_control.h"

#include <time.h>

#include "driver/game_state.h"
#include "driver/protocol_support.h"

namespace {

constexpr int32_t SD_TIME_BUDGET = 33554432;   // ms: long enough that the depth limit decides
constexpr int64_t DEFAULT_TIME_DIVISOR = 140;  // 200 minus the default adjustment of 60

}  // namespace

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

void TimeCommand(int32_t centiseconds) {
    clockTime = centiseconds;
    // A share of 1 / (200 - timeAdjust) of the remaining time. An adjustment
    // of 200 or more would make the divisor zero or negative: the default
    // divisor is used then.
    int64_t divisor = 200 - static_cast<int64_t>(timeAdjust);
    if (divisor <= 0) divisor = DEFAULT_TIME_DIVISOR;
    timeBudget = ClampToInt32(static_cast<int64_t>(centiseconds) / divisor * 10);
}

void LevelCommand(const char* arguments) {
    // Moves per control, base time, increment; reading stops at the first
    // text that is not an integer and later values keep theirs.
    const char* cursor = arguments;
    int32_t moves = 0;
    if (!ReadNumber(cursor, moves)) return;
    movesPerControl = moves;
    int32_t base = 0;
    if (!ReadNumber(cursor, base)) return;
    clockTime = base;
    int32_t increment = 0;
    (void)ReadNumber(cursor, increment);   // read but not used
}

void StCommand(int64_t seconds) {
    constexpr int64_t limit = INT32_MAX / 1000 + 1;   // beyond this the product is clamped anyway
    if (seconds > limit) seconds = limit;
    if (seconds < -limit) seconds = -limit;
    timeBudget = ClampToInt32(seconds * 1000);
}

void SdCommand(int32_t depth) {
    // The depth is kept as a signed 8-bit value (the number modulo 256).
    maxSearchDepth = static_cast<int8_t>(static_cast<uint8_t>(depth & 0xFF));
    timeBudget = SD_TIME_BUDGET;
}

void GoTimeAdjustment() {
    int64_t adjusted = static_cast<int64_t>(timeBudget) + 2 * static_cast<int64_t>(movesPerControl) -
                       6 * static_cast<int64_t>(moveCount);
    timeBudget = ClampToInt32(adjusted);
}
