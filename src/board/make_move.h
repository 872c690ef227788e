// Playing and taking back moves with all incremental bookkeeping.
#pragma once

#include "board/types.h"

// Records the move with no text context: the search's moves, whose record
// texts are never read.
void MakeMove(const Move& move);
// A move of the game: made, and recorded with the context (TEXT_* bits) of
// its text, which the game listing and take-back show.
void MakeGameMove(const Move& move, int textContext);
void UnmakeMove();
