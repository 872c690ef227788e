// Counters and per-search state shared by the root, alpha-beta and
// quiescence searches.
#pragma once

#include <cstdint>

#include "search/paths.h"

inline uint32_t nodeCount = 0;
inline uint32_t interiorCount = 0;
inline uint32_t leafCount = 0;
inline uint32_t virtualNodeCount = 0;
inline uint32_t quiesCount = 0;

inline int32_t depthCap = 80;
inline uint16_t startPly = 0;
inline PvNode* rootPaths[256];
inline double searchStartTime = 0.0;
inline int64_t searchDeadline = 0;     // monotonic milliseconds
inline int32_t mateFound = 0;

// Restores the search state to its start-of-process values (tests).
void ResetSearchStateForTests();
