// The settings file fed arbitrary contents, read by the initialisation
// sequence as at "new", followed by an opening in which both sides castle
// (both taken back) and by two engine moves under the values the
// file set, so that strange piece values, castling incentives and table
// settings reach make and unmake, the census, the evaluation tables and
// the search.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/move_list.h"
#include "board/position.h"
#include "game/game.h"
#include "harness.h"
#include "search/paths.h"
#include "search/search_state.h"
#include "xboard/edit.h"
#include "xboard/move_cycle.h"
#include "xboard/move_parse.h"
#include "xboard/xboard.h"

namespace {

// Two searches share fewer nodes than a protocol run's: under extreme piece
// values nearly all of them are capture search.
const harness::Limits limits{2, 20, 8, 400};

// White castles king-side, black queen-side; both are taken back, so that
// the engine's own search castles too.
constexpr const char* kOpening[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "d7d6",
                                    "d2d3", "c8e6", "b1c3", "d8d7", "e1g1", "e8c8"};

void InitialiseAndPlay(void*) {
    InitialiseEngine();
    initDone = 1;
    SetForceMode(1);
    SetEngineSide(BLACK);
    for (const char* move : kOpening) {
        std::snprintf(commandWord, sizeof commandWord, "%s", move);
        ParseMoveText(commandWord);
    }
    TakeBack("2");
    for (int move = 0; move < 2; ++move) {
        SetEngineSide(sideToMove);
        SetForceMode(0);
        maxSearchDepth = limits.depthCap;
        timeBudget = limits.timeBudgetMs;
        harness::ApplyLimits(limits);
        if (RunMoveCycle()) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::Initialise(std::getenv("VELMORO_FUZZ_VERBOSE") == nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    harness::ResetEngine(limits);
    if (!harness::WriteSettingsFile(data, size)) std::abort();
    const int status = harness::RunGuarded(InitialiseAndPlay, nullptr);
    // Only the table-size check may end the process here, between moves.
    if (allocatedMoveLists != 0 || allocatedPathMoves != 0) std::abort();
    (void)status;
    harness::ResetEngine(limits);
    return 0;
}
