// The game's rules that both front ends apply before a search.
#pragma once

#include "board/board.h"

// Why a position cannot be played and searched; each front end words it.
enum class Unplayable {
    None,
    PawnOnEdgeRank,         // on the first or last rank (at square)
    NoWhiteKing,
    NoBlackKing,
    TwoWhiteKings,          // more than one
    TwoBlackKings,
    SideNotToMoveInCheck,
    TooManyCheckers,        // more than two
};
struct Playability {
    Unplayable fault = Unplayable::None;
    Square square = 0;      // the pawn of PawnOnEdgeRank
};

// One king per colour, no pawn on the first or last rank (the first found
// from a1 on, rank by rank), the side not to move not in check, at most two
// checkers; the first of these that fails.
Playability CheckPlayability();

// The endgame notice: once both sides' material is down to 5000, the
// endgame is reached (for the rest of the game) and remarked on.
void NoteEndgame();
