// The settings file fed arbitrary contents, read by the initialisation
// sequence as at "new", followed by two engine moves under the values it
// set, so that strange piece values and table settings reach the census,
// the evaluation tables and the search.
#include <cstdint>
#include <cstdlib>

#include "board/position.h"
#include "driver/engine.h"
#include "driver/game_state.h"
#include "driver/move_cycle.h"
#include "driver/time_control.h"
#include "harness.h"
#include "search/paths.h"
#include "search/search_state.h"

namespace {

const harness::Limits limits{2, 20, 16};

void InitialiseAndPlay(void*) {
    InitialiseEngine();
    initDone = 1;
    for (int move = 0; move < 2; ++move) {
        engineSide = sideToMove;
        forceMode = 0;
        maxSearchDepth = limits.depthCap;
        timeBudget = limits.timeBudgetMs;
        if (depthCap > limits.depthCap) depthCap = limits.depthCap;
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
