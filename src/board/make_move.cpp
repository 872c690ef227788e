#include "board/make_move.h"

void MakeMove(const Move&) {}
void UnmakeMove() {}
