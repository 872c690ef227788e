// The command loop fed arbitrary protocol input, as the engine's standard
// input would be. A run ends at the end of the input, at "quit", or at a
// resignation or draw claim; afterwards every counted allocation must have
// been given back.
#include <cstdint>
#include <cstdlib>

#include "board/move_list.h"
#include "board/position.h"
#include "game/game.h"
#include "harness.h"
#include "search/paths.h"
#include "xboard/command_loop.h"
#include "xboard/xboard.h"

namespace {

const harness::Limits limits{};

void RunLoop(void* stream) {
    SetEngineSide(BLACK);
    CommandLoop(static_cast<FILE*>(stream));
    PrintAllocationCounters();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::Initialise(std::getenv("VELMORO_FUZZ_VERBOSE") == nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    harness::ResetEngine(limits);
    FILE* stream = harness::OpenInput(data, size, limits);
    if (stream == nullptr) return 0;
    harness::RunGuarded(RunLoop, stream);
    std::fclose(stream);
    // The loop only ends between commands: no list or path may be held.
    if (allocatedMoveLists != 0 || allocatedPathMoves != 0) std::abort();
    harness::ResetEngine(limits);
    return 0;
}
