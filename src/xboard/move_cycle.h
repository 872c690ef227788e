#pragma once

#include "board/board.h"
#include "search/search.h"

// The engine's turn: census, search, resignation, draw claim, announcement.
// Returns true when the command loop must return (resignation, draw claim).
bool RunMoveCycle();

// The engine's search of the current position (it plays the side to move
// from now on), and the announcement of the game's end when the side to
// move has no legal move: the engine then stops playing.
RootOutcome SearchForEngine(int depthLimit, Move& best);

// Whether the position can be played and searched: one king per colour, the
// side not to move not in check, no pawn on the first or last rank, at most
// two checkers. When not, prints an error line naming the fault (when
// report is true) and returns false.
bool PositionIsPlayable(bool report);
