// Iterative deepening at the root.
#pragma once

#include <climits>
#include <cstdint>

#include "board/board.h"

// How a root search ended.
enum class RootOutcome {
    Searched,     // resultMove is the best move found
    NoSearch,     // depth limit 0: the capture search alone ran, no move
    Checkmated,   // the side to move has no legal move and is in check
    Stalemated,   // no legal move, not in check
};

// Hard limit of a search in milliseconds: the search is cut when it is
// reached, even within an iteration. NO_HARD_LIMIT: the allowance and the
// depth limit alone decide (depth-limited searches, analysis).
constexpr int32_t NO_HARD_LIMIT = INT32_MAX;

// Iterative deepening from the current position up to the depth limit (a
// signed 8-bit value): no iteration begins once the time allowance
// (milliseconds) has passed, and the search is cut at the hard limit; the best move goes to
// resultMove and its score to scoreSlot, which also holds the last score on
// entry (the aspiration window's centre). The side the engine plays must be
// the side to move (the texts of its lines are the engine's).
RootOutcome SearchRoot(int depthLimit, int32_t timeBudget, int32_t hardTimeLimit, Move& resultMove,
                       int16_t& scoreSlot);
