#include "board/movegen.h"

void GenerateMoves(Move*&, int& count) { count = 0; }
void GenerateCaptures(Move*&, int& count) { count = 0; }
void GeneratePawnMoves(Square, Move*, int&) {}
void GeneratePawnCaptures(Square, Move*, int&) {}
void GenerateKingMoves(Square, Move*, int&) {}
void GenerateCheckerCaptures(const CheckerInfo&, Move*, int&) {}
void GeneratePawnCheckerCaptures(const CheckerInfo&, Move*, int&) {}
void GenerateBlocks(const CheckerInfo&, Move*, int&) {}
int KingHasLegalMove(Square) { return 0; }
int CheckCanBeBlocked(const CheckerInfo&) { return 0; }
int GenerateLegalIntoBuffer(Move*) { return 0; }
