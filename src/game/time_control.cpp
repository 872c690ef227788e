#include "game/time_control.h"

#include <algorithm>

#include "base/base.h"
#include "config/settings.h"
#include "game/game_state.h"

namespace {

constexpr int32_t SD_TIME_BUDGET = 33554432;   // ms: long enough that the depth limit decides
constexpr int64_t DEFAULT_TIME_DIVISOR = 200 - TIME_ADJUST_DEFAULT;

// Share of the remaining clock a search may never pass: at the default
// adjustment the allowance is 1/140 of the clock, and an iteration begun
// just before it runs out rarely takes ten times that, so a quarter (35
// allowances) never cuts such a search; and a move that uses at most a
// quarter of what is left can never empty the clock.
constexpr int64_t HARD_LIMIT_CLOCK_DIVISOR = 4;

// A fixed time per move is the interface's measure: from its sending the
// move or "go" to its reading the engine's move. Pipes, process scheduling
// on a busy machine and the interface's own work take a few tens of
// milliseconds of it; the search's clock checks (a few thousand nodes
// apart) and its unwinding after the cut a few more. A twentieth of the
// time, at least 50 ms and at most 500 ms, covers them.
constexpr int64_t FIXED_MARGIN_SHARE = 20;
constexpr int64_t FIXED_MARGIN_MIN = 50;
constexpr int64_t FIXED_MARGIN_MAX = 500;

// UCI clock ("go wtime btime winc binc movestogo"). The moves the
// remaining time must last: those to the next control when given, at most
// a horizon of 30 (also the guess when none is given). Each move is meant
// to take its part of the clock plus three quarters of the increment.
constexpr int64_t GO_HORIZON = 30;
constexpr int64_t GO_INCREMENT_SHARE_NUM = 3;
constexpr int64_t GO_INCREMENT_SHARE_DEN = 4;
// Every move also costs time the search does not see: the interface's
// pipes and work, and on a busy machine the waits for a processor (5 to 10
// ms are common there). 10 ms a move come off the clock's part of every
// move within the horizon and off the increment, so that under 1+0.01 the
// clock settles near half a second instead of running dry.
constexpr int64_t GO_MOVE_OVERHEAD = 10;
// No iteration begins after the allowance, and the one then running is
// finished: each iteration takes several times as long as all before it,
// so a search ends on average at about twice its allowance. The allowance
// is half of the move's part.
constexpr int64_t GO_ALLOWANCE_SHARE = 2;
// The hard limit cuts an iteration begun late at five allowances.
constexpr int64_t GO_HARD_FACTOR = 5;
// Floors: a first iteration begins (the allowance is two clock ticks)
// and has time to finish even in positions whose capture search is large
// (up to some 20 ms), as long as the clock allows.
constexpr int64_t GO_MIN_ALLOWANCE = 2;
constexpr int64_t GO_MIN_HARD_LIMIT = 50;
// The interface counts from its "go" to its reading the move: pipes, a
// busy machine's scheduling and its own work. 50 ms of the clock stay
// untouched, half of a clock below 100 ms.
constexpr int64_t GO_INTERFACE_MARGIN = 50;

void ApplyFixedTime() {
    timeBudget = FixedTimeAllowance(fixedMoveTime);
    hardTimeLimit = timeBudget;
}

}  // namespace

int32_t FixedTimeAllowance(int32_t milliseconds) {
    int64_t margin = milliseconds / FIXED_MARGIN_SHARE;
    if (margin < FIXED_MARGIN_MIN) margin = FIXED_MARGIN_MIN;
    if (margin > FIXED_MARGIN_MAX) margin = FIXED_MARGIN_MAX;
    const int64_t allowance = static_cast<int64_t>(milliseconds) - margin;
    return allowance > 0 ? static_cast<int32_t>(allowance) : 0;
}

void ResetMoveAllowance() {
    timeBudget = 0;
    hardTimeLimit = fixedMoveTime > 0 ? FixedTimeAllowance(fixedMoveTime) : NO_HARD_LIMIT;
}

void TimeCommand(int32_t centiseconds) {
    clockTime = centiseconds;
    // With a fixed time per move in force the clock is only recorded: the
    // interfaces send "time" before every move in that mode too.
    if (fixedMoveTime > 0) {
        ApplyFixedTime();
        return;
    }
    // A share of 1 / (200 - timeAdjust) of the remaining time. An adjustment
    // of 200 or more would make the divisor zero or negative: the default
    // divisor is used then.
    int64_t divisor = 200 - static_cast<int64_t>(timeAdjust);
    if (divisor <= 0) divisor = DEFAULT_TIME_DIVISOR;
    timeBudget = ClampToInt32(static_cast<int64_t>(centiseconds) / divisor * 10);
    const int64_t hard = static_cast<int64_t>(centiseconds) * 10 / HARD_LIMIT_CLOCK_DIVISOR;
    hardTimeLimit = hard > 0 ? ClampToInt32(hard) : 0;
}

void GoClockCommand(int64_t remaining, int64_t increment, int64_t movesToGo) {
    // A negative time or increment is taken as none.
    const int64_t time = std::clamp<int64_t>(remaining, 0, INT32_MAX);
    const int64_t bonus = std::clamp<int64_t>(increment, 0, INT32_MAX);
    const int64_t moves = movesToGo >= 1 && movesToGo < GO_HORIZON ? movesToGo : GO_HORIZON;
    const int64_t margin = time / 2 < GO_INTERFACE_MARGIN ? time / 2 : GO_INTERFACE_MARGIN;
    const int64_t usable = time - margin;
    // The last move before the control may use the whole usable time (the
    // control refills the clock); any other at most half of it, so that
    // the moves after it keep as much.
    const int64_t cap = moves == 1 ? usable : usable / 2;

    // time_adjust scales the allowance by 140 / (200 - time_adjust): 1 at
    // the default 60, longer above it, as the XBoard share 1/(200 -
    // time_adjust) grows; the default divisor for 200 or more.
    int64_t divisor = 200 - static_cast<int64_t>(timeAdjust);
    if (divisor <= 0) divisor = DEFAULT_TIME_DIVISOR;
    const int64_t clockPart = time > GO_MOVE_OVERHEAD * moves ? (time - GO_MOVE_OVERHEAD * moves) / moves : 0;
    const int64_t bonusPart =
        bonus > GO_MOVE_OVERHEAD ? (bonus - GO_MOVE_OVERHEAD) * GO_INCREMENT_SHARE_NUM / GO_INCREMENT_SHARE_DEN : 0;
    const int64_t part = clockPart + bonusPart;
    int64_t allowance = part * DEFAULT_TIME_DIVISOR / (divisor * GO_ALLOWANCE_SHARE);
    if (allowance < GO_MIN_ALLOWANCE) allowance = GO_MIN_ALLOWANCE;
    int64_t hard = allowance * GO_HARD_FACTOR;
    if (hard < GO_MIN_HARD_LIMIT) hard = GO_MIN_HARD_LIMIT;
    if (hard > cap) hard = cap;
    if (allowance > hard) allowance = hard;
    timeBudget = static_cast<int32_t>(allowance);
    hardTimeLimit = static_cast<int32_t>(hard);
}

void LevelCommand(const char* arguments) {
    // Moves per control, base time, increment; reading stops at the first
    // text that is not an integer and later values keep theirs.
    fixedMoveTime = 0;   // a conventional clock from now on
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
    const int32_t milliseconds = ClampToInt32(seconds * 1000);
    if (milliseconds <= 0) {
        // No time at all: the search stops at its first clock check.
        fixedMoveTime = 0;
        timeBudget = milliseconds;
        hardTimeLimit = 0;
        return;
    }
    fixedMoveTime = milliseconds;
    ApplyFixedTime();
}

void SdCommand(int32_t depth) {
    // The depth is kept as a signed 8-bit value (the number modulo 256).
    maxSearchDepth = static_cast<int8_t>(static_cast<uint8_t>(depth & 0xFF));
    timeBudget = SD_TIME_BUDGET;
    fixedMoveTime = 0;
    hardTimeLimit = NO_HARD_LIMIT;
}

void AnalyzeTimeLimits(int32_t budget) {
    timeBudget = budget;
    hardTimeLimit = NO_HARD_LIMIT;
}

void GoTimeAdjustment() {
    if (fixedMoveTime > 0) return;   // each move gets the fixed time
    int64_t adjusted = static_cast<int64_t>(timeBudget) + 2 * static_cast<int64_t>(movesPerControl) -
                       6 * static_cast<int64_t>(moveCount);
    timeBudget = ClampToInt32(adjusted);
}
