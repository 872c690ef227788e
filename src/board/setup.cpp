#include "board/setup.h"

void ResetBoard() {}
bool PlacePiece(PieceCode, Square) { return false; }
void SetupInitialPosition() {}
bool SetupFromFen(const char*) { return false; }
void InitTablesForTests(uint32_t) {}
