// Check, pin and attack analysis.
#pragma once

#include "board/types.h"

struct RayHit {
    Square square = 0;
    PieceCode content = 0;
};

void AnalyseChecks();
int IsAttacked(Square square, Colour colour);
int FirstPieceOnRay(int stepLimit, const Square* ray, RayHit& result);
