// Iterative deepening at the root.
#pragma once

#include <cstdint>

#include "board/types.h"

void SearchRoot(int depthLimit, Move& resultMove, int16_t& scoreSlot);
