#include "board/move_list.h"

Move* TakeMoveBlock() { return nullptr; }
void ReturnMoveBlock(Move*) {}
void CountMoveList() {}
void FreeMoveList(Move*) {}
void ReleaseMovePool() {}
