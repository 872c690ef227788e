/*
 * Holds the driver's game-control state at its starting values and keeps the move notation in step
 * with it. The setters store the engine's side or force mode and then recompute the notation
 * context of both colours from the new pair. The two resets nest: the one for tests calls the
 * per-game one and adds the switches, input buffers and table-size choices that the per-game one
 * keeps.
 */
#include "driver/game_state.h"

#include <cstring>
#include <initializer_list>

#include "board/board.h"
#include "config/settings.h"
#include "driver/engine.h"
#include "driver/line_reader.h"
#include "driver/protocol_support.h"
#include "driver/time_control.h"

namespace {

// Both colours are redone, since a context depends on the engine's side as well as on us.
void KeepTextContextInStep() {
    for (const Colour us : {BLACK, WHITE}) {
        moveTextContext[us] = MoveTextContextFor(us, game_detail::engineSide, game_detail::forceMode != 0);
    }
}

}  // namespace

void SetEngineSide(Colour side) {
    game_detail::engineSide = side;
    KeepTextContextInStep();
}

void SetForceMode(int32_t on) {
    game_detail::forceMode = on;
    KeepTextContextInStep();
}

void ResetDriverGameState() {
    moveCount = 0;
    rootScore = 0;

    resignCounter = 0;
    drawAcceptable = 0;
    futileOffered = 0;
    ignoreEmptyMove = 0;

    clockTime = 0;
    timeBudget = 0;
    hardTimeLimit = NO_HARD_LIMIT;
    fixedMoveTime = 0;
    movesPerControl = 40;
    maxSearchDepth = 96;
}

void ResetDriverStateForTests() {
    ResetSearchSwitchesForTests();
    std::memset(inputLine, 0, sizeof inputLine);
    std::memset(commandWord, 0, sizeof commandWord);

    SetEngineSide(BLACK);
    SetForceMode(1);
    xboardMode = 0;
    ResetDriverGameState();

    acceptMemoryCommand = 1;
    requestedTtBits = 0;
    initDone = 0;
    RestoreTimeAdjust();

    // The harness's terminate hook is its own set-up, not engine state: kept.
    inputStream = nullptr;
    ResetLineReader();
}
