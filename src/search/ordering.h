// Move ordering: the precedence relation, the lazy heap and the root sort.
#pragma once

#include "board/types.h"

bool MovePrecedes(const Move& a, const Move& b);
void MoveHeapSiftDown(Move* list, int start, int last);
void SortRootMoves(Move* list, int count);
