// Material census: bonuses, pawn doubling, insufficient and drawish material.
#pragma once

#include <cstdint>

#include "board/sum_tables.h"

inline int32_t pawnsDoubled = 0;
inline int32_t insufficientMaterial = 0;
inline int32_t futilePosition = 0;
inline int32_t bareKing[2] = {0, 0};
inline int32_t pawnsOnly[2] = {0, 0};

void MaterialCensus();
// Restores the census and value-bonus state to start-of-process values (tests).
void ResetEvalStateForTests();
