#include "board/position.h"

void ResetPositionStateForTests() {}
