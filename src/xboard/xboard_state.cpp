#include "xboard/xboard_state.h"

#include <cstring>

#include "game/game.h"
#include "xboard/line_reader.h"
#include "xboard/protocol_support.h"

void ResetXboardState() {
    ResetCoreState();
    std::memset(inputLine, 0, sizeof inputLine);
    std::memset(commandWord, 0, sizeof commandWord);
    xboardMode = 0;
    ignoreEmptyMove = 0;
    resignCounter = 0;
    drawAcceptable = 0;
    futileOffered = 0;
    // The harness's terminate hook is its own set-up, not engine state: kept.
    inputStream = nullptr;
    ResetLineReader();
}
