#include "driver/move_cycle.h"

bool RunMoveCycle() { return false; }
bool PositionIsPlayable(bool) { return true; }
