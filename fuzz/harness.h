// Runs the engine's entry points on in-memory input inside one process, for
// the fuzz targets and the in-process hardening tests. Every end of the
// process the engine asks for (quit, a failed allocation, the table-size
// check) unwinds back to the harness instead; the harness then puts every
// pool, counter and table back to the state of a freshly started process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace harness {

// Bounds a run: the iteration depth, the time allowance, the requested
// table size and the node budget are lowered to these whenever the engine
// reads input (and in the fuzz targets no table is set up larger). The
// engine's own code paths are left as they are.
struct Limits {
    int32_t depthCap = 3;
    int32_t timeBudgetMs = 20;
    // Table size requested before the first "new", and the largest let
    // through: by default the smallest the engine accepts (2^8 entries), so
    // that a "new" costs a few pages and the table's collision paths are met
    // often.
    int32_t tableBits = 8;
    // Nodes that all the searches of one run may take together, through
    // the engine's node limit (0: no budget): the first search of a run
    // meets every step of the search, and later ones end before their
    // first iteration, so that an input of many engine moves costs little
    // more than one.
    uint32_t runNodes = 600;
    // Interior nodes between the search's looks at its deadline and input:
    // a search within the budget looks several times, as long ones do.
    uint32_t pollInterval = 64;
};

// One-time set-up of a harness process: a fixed key seed, a private empty
// working directory for the runs (removed at exit), and, when quiet, the engine's output
// sent to /dev/null (the fuzzer's reports go to stderr).
void Initialise(bool quiet);

// The private working directory, where the engine looks for its settings.
const char* WorkDirectory();

// Writes the bytes as the settings file of the working directory.
bool WriteSettingsFile(const uint8_t* data, size_t size);

// Everything back to the start-of-process state: all module state of the
// engine, the move-block and path pools released, the table freed, the
// counters at 0, and the given limits applied.
void ResetEngine(const Limits& limits);

// Applies the limits as a read does (for targets that call the engine
// directly).
void ApplyLimits(const Limits& limits);

// An unbuffered read-only stream over the bytes that applies the limits at
// every read. It has no file descriptor, like any memory stream. The bytes
// must outlive the stream; close it with fclose.
FILE* OpenInput(const uint8_t* data, size_t size, const Limits& limits);

// Runs body(context) in the working directory, with a terminate hook that
// unwinds back here. Returns the status the engine ended with, or -1 when
// body returned by itself.
int RunGuarded(void (*body)(void*), void* context);

// Whether the board, the piece lists, their index and the king squares
// agree with each other (as make and unmake must keep them).
bool PositionConsistent();

}  // namespace harness
