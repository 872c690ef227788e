// Playing and taking back moves with all incremental bookkeeping.
#pragma once

#include "board/types.h"

void MakeMove(const Move& move);
// MakeMove for a move whose position's table entries the caller has already
// fetched into the cache (PrefetchAfter): a plain capture skips the fetch.
void MakeMoveFetched(const Move& move);
void UnmakeMove();
