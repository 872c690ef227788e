#include "search/root.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "board/board.h"
#include "config/settings.h"
#include "eval/eval.h"
#include "hash/transposition.h"
#include "search/alphabeta.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/search_state.h"

namespace {

// Moves list[k] and its path to the front, shifting 0..k-1 up by one.
void MoveToFront(Move* list, int k) {
    const Move chosen = list[k];
    PvNode* chosenPath = rootPaths[k];
    for (int j = k; j > 0; --j) {
        list[j] = list[j - 1];
        rootPaths[j] = rootPaths[j - 1];
    }
    list[0] = chosen;
    rootPaths[0] = chosenPath;
}

// Puts a usable table move first; a refused one is reported only with the
// table statistics (an "Illegal move" line would make the interface take
// back its own last move) and counted.
void PlaceTableMoveFirst(Move* list, int count) {
    TtResult entry;
    if (!TtProbe(entry, startPly)) return;
    const Move& move = entry.move;
    if (move.from == 0 || !IsPlausibleMove(move) || !IsLegalMove(move)) {
        if (showHashStats) {
            char text[8];
            FormatMoveText(move, searchTextContext[sideToMove & 1], text);
            text[7] = '\0';
            Say("Illegal move: %s\n", text);
        }
        CountIllegalTableMove();
        return;
    }
    for (int k = 0; k < count; ++k) {
        if (SameMove(list[k], move)) {
            const Move chosen = list[k];
            for (int j = k; j > 0; --j) list[j] = list[j - 1];
            list[0] = chosen;
            return;
        }
    }
}

// What the steps of one root search share.
struct Root {
    int16_t& score;   // the caller's score slot: the last score on entry
    Move* list = nullptr;
    int count = 0;
    bool anyMoveSearched = false;
    double iterationSeconds = -1.0;   // none reached its end yet
};

// Deadlines, counters, stop flag and clock of a new search.
void StartSearch(int32_t timeBudget, int32_t hardTimeLimit) {
    const int64_t startMilliseconds = MonotonicMilliseconds();
    searchDeadline = startMilliseconds + static_cast<int64_t>(timeBudget);
    pollCountdown = pollInterval;
    searchHardDeadline = hardTimeLimit == NO_HARD_LIMIT ? INT64_MAX
                                                        : startMilliseconds + static_cast<int64_t>(hardTimeLimit);
    ResetGeneratorStatistics();
    mateFound = 0;
    deepestPly = ply;
    // A "?" sent before the search stops it at once.
    stopSearch = moveNowRequest ? 1 : 0;
    moveNowRequest = 0;
    searchStartTime = MonotonicSeconds();
    for (PvNode*& path : rootPaths) path = nullptr;
    ResetNodeCounters();
    ResetTableStatistics();
    if (bareKing[sideToMove] || pawnsOnly[sideToMove]) depthCap = 10;
}

// Depth 0: the capture search of the position alone, no move.
void SearchCapturesOnly() {
    BuildEvalTables();
    Quiesce(-INF_SCORE, INF_SCORE, &rootPaths[0], nullptr);
    FreePath(rootPaths[0]);
    rootPaths[0] = nullptr;
}

// The root ply, the table's old entries and the tables of the search.
void PrepareRoot() {
    startPly = ply;
    if (ply > MAX_START_PLY) {
        Say("Warning: startPly too big!\n");
        startPly = MAX_START_PLY;
    }
    if (showHashStats)
        Say("[%lu positions remaining in transposition table]\n", static_cast<unsigned long>(TtFilledCount()));
    ClearHistoryTable();
    BuildEvalTables();
}

// The root moves in their order, the table move first, each with the head
// of its line. False when there is none.
bool ListRootMoves(Root& root) {
    GenerateMoves(root.list, root.count);
    if (root.count == 0) return false;
    SortRootMoves(root.list, root.count);
    PlaceTableMoveFirst(root.list, root.count);
    for (int i = 0; i < root.count; ++i) {
        rootPaths[i] = NewPathElement(root.list[i], nullptr);
    }
    return true;
}

// Counts the iteration's root node; false when the node budget or the
// allowance forbids a new iteration.
bool IterationMayBegin() {
    ++nodeCount;
    ++interiorCount;
    if (NodeLimitReached() || MonotonicMilliseconds() >= searchDeadline) {
        stopSearch = 1;
        return false;
    }
    return true;
}

// The first root move: in an aspiration window of one pawn around the last
// score from the second iteration on, searched again with the window open
// on the failing side when its value falls outside.
void SearchFirstRootMove(Root& root, int d) {
    int low = -INF_SCORE;
    int high = INF_SCORE;
    if (d > 1) {
        int w = pieceValue[PAWN | WHITE];
        if (w < 1) w = 1;
        low = root.score - w;
        high = root.score + w;
    }
    const int v = -AlphaBeta(d - 1, -high, -low, &rootPaths[0]->next);
    if (stopSearch) {
        if (d == 1) root.score = 0;
        ReportThinkingLine(d, root.score);
    } else if (v >= high || v <= low) {
        ReportThinkingLine(d, v);
        const int again = v >= high ? -AlphaBeta(d - 1, -INF_SCORE, -v, &rootPaths[0]->next)
                                    : -AlphaBeta(d - 1, -v, INF_SCORE, &rootPaths[0]->next);
        // A stopped re-search returns nothing worth keeping: the bound just
        // shown is the move's score then.
        root.score = static_cast<int16_t>(stopSearch ? v : again);
    } else {
        root.score = static_cast<int16_t>(v);
        ReportThinkingLine(d, root.score);
    }
}

// A later root move, with a null window at the best score; true when it
// proved better (searched again from its value up; a stopped re-search
// leaves it the lead with that bound).
bool SearchLaterRootMove(Root& root, int i, int d) {
    const int s = root.score;
    const int v = -AlphaBeta(d - 1, -s - 1, -s, &rootPaths[i]->next);
    if (v <= s || stopSearch) return false;
    const int again = -AlphaBeta(d - 1, -INF_SCORE, -v, &rootPaths[i]->next);
    root.score = static_cast<int16_t>(stopSearch ? v : again);
    return true;
}

// One iteration over the root moves; a better move goes to the front. Ends
// early when the search stops or finds the shortest mate (which stops it,
// except in analysis).
void SearchIteration(Root& root, int d) {
    bool bestUnshown = false;   // a new best move since the last thinking line
    for (int i = 0; i < root.count; ++i) {
        MakeAndFetch(root.list[i]);
        root.anyMoveSearched = true;
        bool newBest = false;
        if (i == 0) SearchFirstRootMove(root, d);
        else newBest = SearchLaterRootMove(root, i, d);
        UnmakeMove();
        if (newBest) {
            MoveToFront(root.list, i);
            bestUnshown = true;
        }
        if (stopSearch) {
            // Cut within the iteration: the last line shows the move played.
            if (bestUnshown) ReportThinkingLine(d, root.score);
            return;
        }
        if (root.score == MATE_SCORE - d) {
            if (analyzeMode) {
                mateFound = 1;
            } else {
                if (postThinking) Say("--> Shortest mate found, stop searching\n");
                stopSearch = 1;
                return;
            }
        }
    }
}

// After an iteration: its time, the best move's history credit, and
// whether the search goes on. A lost score ends it (except in analysis),
// waiting input ends an analysis; once the allowance has passed, the next
// iteration's check ends the search.
bool SearchGoesOn(Root& root, int d) {
    root.iterationSeconds = MonotonicSeconds() - searchStartTime;
    AddHistory(root.list[0], d);
    if (!analyzeMode && root.score <= -MATE_BOUND) {
        if (postThinking) Say("--> Best value loses, stop searching\n");
        stopSearch = 1;
        return false;
    }
    if (analyzeMode && !stopSearch && InputSaysStop()) stopSearch = 1;
    if (MonotonicMilliseconds() >= searchDeadline) {
        stopSearch = 0;
        return true;
    }
    return !stopSearch;
}

// The result: the best move, the lines released, the root entry stored at
// the depth reached, the statistics lines.
void FinishSearch(Root& root, int depthReached, Move& resultMove) {
    // A search that never got to a root move has no score of its own.
    if (!root.anyMoveSearched) root.score = 0;
    resultMove = root.list[0];
    FreeMoveList(root.list);
    for (int i = 0; i < root.count; ++i) {
        FreePath(rootPaths[i]);
        rootPaths[i] = nullptr;
    }
    const uint32_t subtree = nodeCount;
    nodeCount = subtree - virtualNodeCount;
    if (showHashStats) PrintNodeStatistics(root.iterationSeconds);
    const int storedDepth = depthReached < 31 ? depthReached : 31;
    TtStore(TT_EXACT, storedDepth, root.score, resultMove, subtree, startPly);
    if (showHashStats) {
        PrintTableStatistics();
        if (illegalTtMoves != 0) Say("Error (illegal moves): %d\n", static_cast<int>(illegalTtMoves));
    }
    if (showHashStats) PrintGeneratorStatistics();
}

}  // namespace

RootOutcome SearchRoot(int depthLimit, int32_t timeBudget, int32_t hardTimeLimit, Move& resultMove,
                       int16_t& scoreSlot) {
    // depth limits are signed 8-bit values
    const int limit = static_cast<int8_t>(depthLimit);
    StartSearch(timeBudget, hardTimeLimit);
    resultMove = Move{};
    if (limit == 0) {
        SearchCapturesOnly();
        return RootOutcome::NoSearch;
    }
    const int maxDepth = limit < depthCap ? limit : depthCap;
    PrepareRoot();

    Root root{scoreSlot};
    if (!ListRootMoves(root)) {
        return IsAttacked(kingSquare[sideToMove], Opponent(sideToMove)) ? RootOutcome::Checkmated
                                                                           : RootOutcome::Stalemated;
    }
    // The entry stored at the end holds the depth before the last one begun.
    int d = 1;
    for (; d <= maxDepth && IterationMayBegin(); ++d) {
        SearchIteration(root, d);
        if (iterationEndHook != nullptr) iterationEndHook(d, root.score);
        if (!SearchGoesOn(root, d)) break;
    }
    FinishSearch(root, d - 1, resultMove);
    return RootOutcome::Searched;
}
