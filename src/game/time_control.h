// Clock commands turned into the search's time allowance and depth limit.
#pragma once

#include <cstdint>

#include "search/search.h"

inline int32_t clockTime = 0;          // centiseconds
inline int32_t timeBudget = 0;         // milliseconds
inline int32_t movesPerControl = 40;
inline int32_t maxSearchDepth = 96;    // used as a signed 8-bit value

// Hard limit of the next search in milliseconds, or NO_HARD_LIMIT
// (search/root.h).
inline int32_t hardTimeLimit = NO_HARD_LIMIT;
// Fixed time per move put in force by "st" (milliseconds), 0 when a clock
// (or nothing) sets the allowance. It lasts until the next "level" or "sd".
inline int32_t fixedMoveTime = 0;

// The next search's allowance and hard limit as a front end sets them
// itself (fixed times, no limit, the bench), leaving any fixed time per
// move that "st" put in force.
inline void SetSearchAllowance(int32_t budget, int32_t hardLimit) {
    timeBudget = budget;
    hardTimeLimit = hardLimit;
}
// A conventional clock (or none) from now on: no fixed time per move.
inline void ClearFixedMoveTime() { fixedMoveTime = 0; }
// The depth limit of the next search (kept as a signed 8-bit value).
inline void SetMaxSearchDepth(int32_t depth) { maxSearchDepth = depth; }

void TimeCommand(int32_t centiseconds);        // "time"
// UCI "go" with a clock: the side's remaining time and increment
// (milliseconds) and the moves to the next time control (0 or less: none
// given) set the allowance and the hard limit.
void GoClockCommand(int64_t remaining, int64_t increment, int64_t movesToGo);
void LevelCommand(const char* arguments);      // "level" (after the word)
void StCommand(int64_t seconds);               // "st"
void SdCommand(int32_t depth);                 // "sd"
void GoTimeAdjustment();                       // "go" after moveCount conversion
void AnalyzeTimeLimits(int32_t budget);        // "analyze": allowance, no hard limit
// A new game's limits: no allowance until the next clock command; a fixed
// time per move in force stays in force (the next "time" applies it).
void ResetMoveAllowance();
// The time a fixed time per move leaves the search: the interface's
// overhead is taken off first.
int32_t FixedTimeAllowance(int32_t milliseconds);
