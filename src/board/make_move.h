// Playing and taking back moves with all incremental bookkeeping.
#pragma once

#include "board/types.h"

void MakeMove(const Move& move);
void UnmakeMove();
