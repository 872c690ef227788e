#pragma once

// The engine's turn: census, search, resignation, draw claim, announcement.
// Returns true when the command loop must return (resignation, draw claim).
bool RunMoveCycle();

// Whether the position can be played and searched: one king per colour, the
// side not to move not in check, no pawn on the first or last rank, at most
// two checkers. When not, prints an error line naming the fault (when
// report is true) and returns false.
bool PositionIsPlayable(bool report);
