// Playing and taking back moves with all incremental bookkeeping.
#pragma once

#include "board/types.h"

void MakeMove(const Move& move);
void UnmakeMove();

// The text FormatMoveText writes for the move (same bytes, same capture
// separator left behind), composed from tables: the form used on the hot
// paths of make and of the search's lines.
void WriteMoveText(const Move& move, char* buffer);
