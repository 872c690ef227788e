// Iterative deepening at the root.
#pragma once

#include <cstdint>

#include "board/types.h"

// How a root search ended.
enum class RootOutcome {
    Searched,     // resultMove is the best move found
    NoSearch,     // depth limit 0: the capture search alone ran, no move
    Checkmated,   // the side to move has no legal move and is in check
    Stalemated,   // no legal move, not in check
};

// Iterative deepening from the current position up to the depth limit (a
// signed 8-bit value) within the time allowance; the best move goes to
// resultMove and its score to scoreSlot, which also holds the last score on
// entry (the aspiration window's centre). The side the engine plays must be
// the side to move (the texts of its lines are the engine's).
RootOutcome SearchRoot(int depthLimit, Move& resultMove, int16_t& scoreSlot);
