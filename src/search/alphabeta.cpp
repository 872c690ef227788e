#include "search/alphabeta.h"

int AlphaBeta(int, int, int, PvNode**) { return 0; }
