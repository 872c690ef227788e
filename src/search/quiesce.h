/*
 * Declares the capture search, which the root runs alone at depth 0.
 */
#pragma once

#include <cstdint>

#include "search/paths.h"

int Quiesce(int alpha, int beta, PvNode** pathSlot, int entryDepth, int entryScore,
            uint8_t entryFlag, uint32_t entryNodes);
