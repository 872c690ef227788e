// Leaf counts of the legal move tree: the move generator's check, and the
// perft of the tool and of UCI's "go perft".
#pragma once

#include <cstdint>

#include "board/types.h"

// Leaves at depth plies below the current position (1 at depth 0); the
// last ply is counted without listing it (CountLegalMoves).
uint64_t Perft(int depth);

// The same, split by root move: each root move with the leaves below it,
// in the generator's order, then the total.
using DivideVisit = void (*)(const Move& move, uint64_t leaves);
uint64_t PerftDivide(int depth, DivideVisit visit);
