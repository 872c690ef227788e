// Material census: bonuses, pawn doubling, insufficient and drawish material.
#pragma once

#include <cstdint>

#include "board/board.h"

inline int32_t pawnsDoubled = 0;
inline int32_t insufficientMaterial = 0;
inline int32_t futilePosition = 0;
inline int32_t bareKing[2] = {0, 0};
inline int32_t pawnsOnly[2] = {0, 0};

// Counts the material, sets the bonuses and material flags, and rebuilds
// the piece values and scaled tables for the side the engine plays. True
// when the material looks drawn (two pieces left that cannot win: the move
// cycle then accepts draws).
bool MaterialCensus(Colour engineSide);
// The census flags, the value bonuses, the game phase and the working
// tables back to their start-of-process values (a new game of a front end
// that reuses the process, and the tests).
void ResetEvalState();
