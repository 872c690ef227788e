#include "search/root.h"

void SearchRoot(int, Move& resultMove, int16_t&) { resultMove = Move{}; }
