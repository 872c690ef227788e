/*
 * Declares the search entry, given a depth, a window and a path slot.
 */
#pragma once

#include "search/paths.h"

int AlphaBeta(int depth, int alpha, int beta, PvNode** pathSlot);
