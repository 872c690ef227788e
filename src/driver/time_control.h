// Clock commands turned into the search's time allowance and depth limit.
#pragma once

#include <cstdint>

inline int32_t clockTime = 0;          // centiseconds
inline int32_t timeBudget = 0;         // milliseconds
inline int32_t timeAdjust = 60;
inline int32_t movesPerControl = 40;
inline int32_t maxSearchDepth = 96;    // used as a signed 8-bit value

// Milliseconds of a monotonic clock (64-bit, never wraps).
int64_t MonotonicMilliseconds();
// Seconds (with fraction) of the same clock.
double MonotonicSeconds();

void TimeCommand(int32_t centiseconds);        // "time"
void LevelCommand(const char* arguments);      // "level" (after the word)
void StCommand(int64_t seconds);               // "st"
void SdCommand(int32_t depth);                 // "sd"
void GoTimeAdjustment();                       // "go" after moveCount conversion
