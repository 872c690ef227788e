#include "driver/game_state.h"

void ResetDriverStateForTests() {}
