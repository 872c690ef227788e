// Principal-variation paths, the allocation counters, thinking output and
// the search statistics lines.
#pragma once

#include <cstdint>

#include "board/types.h"

struct PvNode {
    char text[8];
    Move move;
    PvNode* next;
};

// Counted allocations; both read 0 when everything was released.
inline uint16_t allocatedMoveLists = 0;
inline uint16_t allocatedPathMoves = 0;

// Generator statistics of one root search.
inline uint32_t movesGenerated = 0;
inline uint32_t generateCalls = 0;

// Elements come from chunks of PATH_CHUNK_NODES recycled through a free
// list; at most PATH_POOL_CHUNKS chunks exist (a live set far beyond any
// search: exhausting it is reported as a failed allocation).
constexpr int PATH_CHUNK_NODES = 4096;
constexpr int PATH_POOL_CHUNKS = 256;

// Takes an element from the free list (allocation failure ends the process).
PvNode* NewPathNode();
void FreePath(PvNode* first);
void SetPathMove(PvNode* element, const Move& move);
void MarkQuiescence(PvNode* element);
void UnmarkQuiescence(PvNode* element);
void PrintPath(const PvNode* first);
// Thinking line (and the server line in ICS mode) for rootPaths[0].
void PrintThinkingLine(int depth, int score);
// Releases the element pool back to the system (tests, end of process).
void ReleasePathPool();

// Statistics lines of a root search (printed by the root when the
// table statistics are switched on).
// Node line; iterationSeconds < 0 means no iteration reached its end.
void PrintNodeStatistics(double iterationSeconds);
void PrintTableStatistics();
void PrintGeneratorStatistics();
