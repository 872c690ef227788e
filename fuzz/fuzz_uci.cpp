// The UCI session fed arbitrary input, as the engine's standard input
// would be in UCI mode, with the engine's remarks turned into info lines.
// A run ends at the end of the input or at "quit"; afterwards every counted
// allocation must have been given back.
#include <cstdint>
#include <cstdlib>

#include "game/game.h"
#include "harness.h"
#include "search/paths.h"
#include "uci/io.h"
#include "uci/loop.h"
#include "uci/search.h"
#include "uci/uci.h"

namespace {

const harness::Limits limits{};

void RunSession(void* stream) {
    UciSession(static_cast<FILE*>(stream), nullptr);
    PrintAllocationCounters();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::Initialise(std::getenv("VELMORO_FUZZ_VERBOSE") == nullptr);
    // Perft has no time limit of its own: kept as shallow as the searches.
    uciLargestPerftDepth = limits.depthCap;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    harness::ResetEngine(limits);
    UciResetSession();
    FILE* stream = harness::OpenInput(data, size, limits);
    if (stream == nullptr) return 0;
    BeginRemarks();
    harness::RunGuarded(RunSession, stream);
    EndRemarks();
    std::fclose(stream);
    // The session only ends between commands: no list or path may be held.
    if (allocatedMoveLists != 0 || allocatedPathMoves != 0) std::abort();
    harness::ResetEngine(limits);
    UciResetSession();
    return 0;
}
