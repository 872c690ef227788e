// Edit mode fed arbitrary piece lines, then move texts, take-backs and
// shallow engine moves on the position it set up.
//
// Input: one byte of flags (bit 0: black to move, bit 1: the engine plays
// white, bit 2: force mode), then lines. The lines up to one that starts
// with "." go to edit mode; each later line is a take-back ("u" and a
// count, or "r" for two), an engine move ("s" and a depth digit) or a move
// text. The run ends with one more engine move; after every step the board
// and its piece lists must agree, and taking back every move must bring
// back the edited board.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "board/types.h"
#include "driver/edit.h"
#include "driver/engine.h"
#include "driver/game_state.h"
#include "driver/line_reader.h"
#include "driver/move_cycle.h"
#include "driver/move_parse.h"
#include "driver/protocol_support.h"
#include "driver/time_control.h"
#include "harness.h"
#include "search/paths.h"
#include "search/search_state.h"

namespace {

const harness::Limits limits{3, 20, 16};

struct Run {
    FILE* stream;
    uint8_t flags;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

void EngineMove(int depth) {
    if (depthCap > limits.depthCap) depthCap = limits.depthCap;
    timeBudget = limits.timeBudgetMs;
    maxSearchDepth = depth;
    engineSide = sideToMove;
    forceMode = 0;
    RunMoveCycle();
}

void Play(void* context) {
    Run& run = *static_cast<Run*>(context);
    InitialiseEngine();
    initDone = 1;
    if (run.flags & 1) sideToMove = BLACK;   // edit mode keeps the side to move
    EditMode(run.stream);
    Check(harness::PositionConsistent());

    PieceCode edited[BOARD_CELLS];
    std::memcpy(edited, board, sizeof edited);
    const Colour editedSide = sideToMove;

    while (ReadLine(run.stream, inputLine)) {
        engineSide = (run.flags & 2) ? WHITE : BLACK;
        forceMode = (run.flags & 4) ? 1 : 0;
        const char* arguments = ReadWord(inputLine, commandWord, LINE_SIZE);
        if (arguments == nullptr) continue;
        if (commandWord[0] == 'u') {
            char count[LINE_SIZE];
            ReadWord(commandWord + 1, count, LINE_SIZE);
            TakeBack(count);
        } else if (commandWord[0] == 'r' && commandWord[1] == 0) {
            TakeBack("2");
        } else if (commandWord[0] == 's' && commandWord[1] >= '0' && commandWord[1] <= '9') {
            EngineMove(commandWord[1] - '0');
        } else {
            ParseMoveText(commandWord);
        }
        Check(harness::PositionConsistent());
    }
    EngineMove(limits.depthCap);
    Check(harness::PositionConsistent());

    char all[16];
    std::snprintf(all, sizeof all, "%d", static_cast<int>(ply));
    if (ply != 0) TakeBack(all);
    Check(ply == 0 && sideToMove == editedSide && std::memcmp(edited, board, sizeof edited) == 0);
    Check(harness::PositionConsistent());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::Initialise(std::getenv("VELMORO_FUZZ_VERBOSE") == nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    harness::ResetEngine(limits);
    Run run{harness::OpenInput(data + 1, size - 1, limits), data[0]};
    if (run.stream == nullptr) return 0;
    const int status = harness::RunGuarded(Play, &run);
    std::fclose(run.stream);
    // Nothing here ends the process: an unwind is a failed allocation.
    Check(status == -1);
    Check(allocatedMoveLists == 0 && allocatedPathMoves == 0);
    harness::ResetEngine(limits);
    return 0;
}
