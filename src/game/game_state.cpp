/*
 * Changes the game-control state and restores its starting values. Both setters also pass the side
 * and force mode to the search's text context, so writing the game_detail variables directly would
 * leave that context out of date.
 */
#include "game/game_state.h"

#include <initializer_list>

#include "board/board.h"
#include "config/settings.h"
#include "game/engine.h"
#include "game/time_control.h"

namespace {

void KeepTextContextInStep() { SetSearchTextContext(game_detail::engineSide, game_detail::forceMode != 0); }

}  // namespace

void SetEngineSide(Colour side) {
    game_detail::engineSide = side;
    KeepTextContextInStep();
}

void SetForceMode(int32_t on) {
    game_detail::forceMode = on;
    KeepTextContextInStep();
}

void ResetClockAndCounters() {
    moveCount = 0;
    rootScore = 0;

    clockTime = 0;
    timeBudget = 0;
    hardTimeLimit = NO_HARD_LIMIT;
    fixedMoveTime = 0;
    movesPerControl = 40;
    maxSearchDepth = 96;
}

void ResetCoreState() {
    ResetSearchSwitches();
    SetEngineSide(BLACK);
    // Force mode goes on here, whereas InitialiseEngine turns it off.
    SetForceMode(1);
    ResetClockAndCounters();

    acceptMemoryCommand = 1;
    requestedTtBits = 0;
    initDone = 0;
    RestoreTimeAdjust();
}
