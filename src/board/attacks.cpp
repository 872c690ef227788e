#include "board/attacks.h"

void AnalyseChecks() {}
int IsAttacked(Square, Colour) { return 0; }
int FirstPieceOnRay(int, const Square*, RayHit&) { return 0; }
