// Playing and taking back moves with all incremental bookkeeping.
#pragma once

#include "board/types.h"

void MakeMove(const Move& move);
// MakeMove for a move whose position's table entries the caller has already
// fetched into the cache (PrefetchAfter): a plain capture skips the fetch.
void MakeMoveFetched(const Move& move);
void UnmakeMove();

// moveText of ply p (0 <= p < HISTORY_PLIES): the text of the move made
// there, as formatted before it was made. Make leaves the formatting to the
// first read; every reader of the record's texts goes through here.
const char* RecordedMoveText(int p);
