// Front door of game/: the protocol-neutral core that both front ends drive.
// The start-up and the initialisation, the game's state and rules, and the
// clock rules that turn a protocol's clock into the search's limits.
#pragma once

#include "game/engine.h"
#include "game/game_state.h"
#include "game/play.h"
#include "game/time_control.h"
