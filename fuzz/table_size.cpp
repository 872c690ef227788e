// Linked into the fuzz targets with --wrap for the table's set-up: every
// table is set up by the real function, at the size asked for or the
// harness's, whichever is smaller. That bounds every way to ask (the
// command line, "memory", a settings file's use_hashsize, UCI's Hash) at the
// point of use; page-faulting up to 168 MB into existence at a "new" would
// dominate every run. 0, the engine's default (2^19 entries), is lowered
// like any larger size; a smaller one, which the engine refuses below 2^8,
// is passed on to meet its own check.
#include <cstdint>

#include "harness.h"

extern "C" void __real__Z22InitTranspositionTableih(int32_t requestedBits, uint8_t method);

extern "C" void __wrap__Z22InitTranspositionTableih(int32_t requestedBits, uint8_t method) {
    const int32_t limit = harness::tableBitsLimit;
    const bool lowered = requestedBits == 0 || requestedBits > limit;
    __real__Z22InitTranspositionTableih(lowered ? limit : requestedBits, method);
}
