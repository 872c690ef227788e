/*
 * Polls for a stop, sets deadlines and resets the shared search state. The resets nest: the full
 * one runs the switch and game resets, and the game reset clears the node counters. A new root
 * search clears those counters too.
 */
#include "search/search_state.h"

#include "base/base.h"
#include "board/board.h"
#include "search/ordering.h"
#include "search/root.h"

bool PollSaysStop() {
    // Reloaded on every poll, because InteriorNodeStops polls only when its decrement gives
    // exactly 0; left at 0, the unsigned count would wrap to 4294967295.
    pollCountdown = pollInterval;
    return MonotonicMilliseconds() >= searchHardDeadline || InputSaysStop();
}

void SetDeadlinesFromNow(int32_t budget, int32_t hardLimit) {
    const int64_t now = MonotonicMilliseconds();
    searchDeadline = now + budget;
    searchHardDeadline = hardLimit == NO_HARD_LIMIT ? INT64_MAX : now + hardLimit;
}

void ResetSearchSwitches() {
    analyzeMode = 0;
    postThinking = 1;
    icsMode = 0;
    positionEdited = 0;
    moveNowRequest = 0;
    stopSearch = 0;
    SetSearchTextContext(BLACK, true);
}

void ResetNodeCounters() {
    nodeCount = 0;
    interiorCount = 0;
    leafCount = 0;
    virtualNodeCount = 0;
    quiesCount = 0;
}

void ResetSearchGameState() {
    ResetNodeCounters();
    depthCap = DEFAULT_DEPTH_CAP;
    startPly = 0;
    searchStartTime = 0.0;
    searchDeadline = 0;
    searchHardDeadline = 0;
    pollCountdown = pollInterval;
    mateFound = 0;
    deepestPly = 0;
    positionEdited = 0;
    moveNowRequest = 0;
    stopSearch = 0;
    ClearHistoryTable();
    historyUpdates[0] = historyUpdates[1] = 0;
    ResetGeneratorStatistics();
}

void ResetSearchState() {
    ResetSearchSwitches();
    for (PvNode*& path : rootPaths) {
        FreePath(path);
        path = nullptr;
    }
    // Must precede the game reset, which copies pollInterval into pollCountdown.
    pollInterval = POLL_INTERVAL;
    ResetSearchGameState();
    searchPollHook = nullptr;
    thinkingLineHook = nullptr;
    iterationEndHook = nullptr;
}
