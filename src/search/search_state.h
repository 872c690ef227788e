// Counters and per-search state shared by the root, alpha-beta and
// quiescence searches.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "hash/transposition.h"
#include "search/paths.h"

// What the front end tells the search: it sets these, the search reads them
// (and sets stopSearch when it stops itself).
inline int32_t analyzeMode = 0;      // analysis: a mate found does not stop it, input is watched
inline int32_t postThinking = 1;     // thinking lines
inline int32_t icsMode = 0;          // thinking lines also as server lines
inline int32_t positionEdited = 0;   // a mate found in a set-up position is remarked on
inline int32_t moveNowRequest = 0;   // the next search stops at once
inline uint8_t stopSearch = 0;       // the running search is to stop
// The context (board's TEXT_* bits) of each colour's move texts in the
// search's lines and remarks, as the front end's side and force mode give
// it (the start of the process: the engine black, force mode on).
inline uint8_t searchTextContext[2] = {TEXT_ENGINES_TURN | TEXT_ENGINE_BLACK, TEXT_ENGINE_BLACK};
inline void SetSearchTextContext(Colour engineSide, bool forceMode) {
    searchTextContext[BLACK] = MoveTextContextFor(BLACK, engineSide, forceMode);
    searchTextContext[WHITE] = MoveTextContextFor(WHITE, engineSide, forceMode);
}
inline void SetAnalyzeMode(int32_t on) { analyzeMode = on; }
inline void SetPostThinking(int32_t on) { postThinking = on; }
inline void SetIcsMode(int32_t on) { icsMode = on; }
inline void MarkPositionEdited() { positionEdited = 1; }
// The next search stops at once (on) or searches (off).
inline void SetMoveNowRequest(int32_t on) { moveNowRequest = on; }
// "?": the running search stops, and the next one at its start.
inline void RequestMoveNow() {
    moveNowRequest = 1;
    stopSearch = 1;
}


inline uint32_t nodeCount = 0;
inline uint32_t interiorCount = 0;
inline uint32_t leafCount = 0;
inline uint32_t virtualNodeCount = 0;
inline uint32_t quiesCount = 0;

// The deepest iteration: the initialisation's depth limit, lowered to 10 for
// good once the side to move is down to a bare king or pawns.
constexpr int32_t DEFAULT_DEPTH_CAP = 80;
inline int32_t depthCap = DEFAULT_DEPTH_CAP;
inline uint16_t startPly = 0;
inline PvNode* rootPaths[256];
inline double searchStartTime = 0.0;
inline int64_t searchDeadline = 0;     // monotonic milliseconds: no new iteration from here on
inline int64_t searchHardDeadline = 0; // monotonic milliseconds: the search is cut here
inline int32_t mateFound = 0;
// The deepest ply a capture-search leaf of this search stood at.
inline uint16_t deepestPly = 0;

// Root plies above this are capped (distances then include the excess).
constexpr int MAX_START_PLY = 455;

// Deepest plies the searches may reach: below these the alpha-beta search
// treats a node as a horizon node and the capture search stands pat, so no
// move is ever written past the history arrays.
constexpr int ALPHABETA_PLY_GUARD = HISTORY_PLIES - 200;
constexpr int QUIESCE_PLY_GUARD = HISTORY_PLIES - 8;

// Interior nodes of the two searches between two looks at the clock's hard
// deadline and at the front end's input: counted down exactly, so the looks
// come about a millisecond apart. A test harness may look more often, so
// that searches of a few hundred nodes meet the looks as long ones do.
constexpr uint32_t POLL_INTERVAL = 1024;
inline uint32_t pollInterval = POLL_INTERVAL;
inline uint32_t pollCountdown = POLL_INTERVAL;

// The front end's watch on its input, installed by it: asked at that
// cadence, and after every iteration of an analysis; true stops the search
// as the hard deadline does. XBoard's ends an analysis when a line waits; UCI's answers
// "isready" and stops at "stop", "quit" or any other command. Without one
// nothing ever stops a search from outside.
using SearchPollHook = bool (*)();
inline SearchPollHook searchPollHook = nullptr;
// The front end's hooks: its input watch, its thinking line and its line
// after each iteration (paths.h); nullptr for none.
inline void InstallSearchHooks(SearchPollHook poll, ThinkingLineHook thinking, IterationEndHook iterationEnd) {
    searchPollHook = poll;
    thinkingLineHook = thinking;
    iterationEndHook = iterationEnd;
}
// The running search's deadlines set again from now (the clock that
// "ponderhit" puts in force): no new iteration after budget ms, the cut
// at hardLimit ms (NO_HARD_LIMIT: none).
void SetDeadlinesFromNow(int32_t budget, int32_t hardLimit);
inline bool InputSaysStop() { return searchPollHook != nullptr && searchPollHook(); }

// The limits of a search that the front end may set (a UCI node count,
// the harness's budget): the node budget, all bits set for none; and the
// depth below the root down to which nodes are traced (0: none). Every
// initialisation puts both back (ResetSearchLimits).
inline uint32_t nodeLimit = 0xFFFFFFFFu;
inline uint16_t traceDepth = 0;
inline void SetNodeLimit(uint32_t nodes) { nodeLimit = nodes; }
inline void ResetSearchLimits() {
    nodeLimit = 0xFFFFFFFFu;
    traceDepth = 0;
}

// The node budget (credited nodes excluded); all bits set means none.
inline bool NodeLimitReached() {
    return nodeLimit != 0xFFFFFFFFu && nodeCount - virtualNodeCount >= nodeLimit;
}

// Looks at the hard deadline and the input, and starts the next countdown.
bool PollSaysStop();

// The stop test of an interior node of either search, once counted: the
// node budget, or at the poll cadence the hard deadline or waiting input.
// A capture search can grow as large as the tree above it, so it is cut
// like the alpha-beta search.
inline bool InteriorNodeStops() {
    if (NodeLimitReached() || (--pollCountdown == 0 && PollSaysStop())) {
        stopSearch = 1;
        return true;
    }
    return false;
}

// Makes a move of the search and starts fetching the new position's table
// entries, which the node below probes first thing.
inline void MakeAndFetch(const Move& move) {
    MakeMove(move);
    TtPrefetch(hashKey[ply]);
}

// The node counters of a search back to 0.
void ResetNodeCounters();
// What one game leaves behind in the search back to start-of-process
// values: the depth cap, the history, the counters, the deadlines and the
// per-game switches (positionEdited, moveNowRequest). The front end's
// switches, its hooks and the poll interval are kept.
void ResetSearchGameState();
// Restores the search state to its start-of-process values (tests).
void ResetSearchState();
// The front end's switches above and the hook alone (the driver's reset).
void ResetSearchSwitches();
