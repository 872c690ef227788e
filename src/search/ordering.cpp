#include "search/ordering.h"

bool MovePrecedes(const Move&, const Move&) { return false; }
void MoveHeapSiftDown(Move*, int, int) {}
void SortRootMoves(Move*, int) {}
