#include "search/root.h"

#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/values.h"
#include "hash/transposition.h"
#include "search/alphabeta.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/search_state.h"

namespace {

void ResetSearchCounters() {
    quiesCount = 0;
    leafCount = 0;
    interiorCount = 0;
    virtualNodeCount = 0;
    nodeCount = 0;
    ttWrites = 0;
    ttReads = 0;
    ttHits = 0;
    ttCollisions = 0;
    illegalTtMoves = 0;
}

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
            FormatMoveText(move, text);
            text[7] = '\0';
            std::printf("Illegal move: %s\n", text);
        }
        illegalTtMoves = 1;
        return;
    }
    if (!ttMove) return;
    for (int k = 0; k < count; ++k) {
        if (SameMove(list[k], move)) {
            const Move chosen = list[k];
            for (int j = k; j > 0; --j) list[j] = list[j - 1];
            list[0] = chosen;
            return;
        }
    }
}

}  // namespace

RootOutcome SearchRoot(int depthLimit, int32_t timeBudget, int32_t hardTimeLimit, Move& resultMove,
                       int16_t& scoreSlot) {
    // depth limits are signed 8-bit values
    const int limit = static_cast<int8_t>(depthLimit);

    const int64_t startMilliseconds = MonotonicMilliseconds();
    searchDeadline = startMilliseconds + static_cast<int64_t>(timeBudget);
    pollCountdown = POLL_INTERVAL;
    searchHardDeadline = hardTimeLimit == NO_HARD_LIMIT ? INT64_MAX
                                                        : startMilliseconds + static_cast<int64_t>(hardTimeLimit);
    movesGenerated = 0;
    generateCalls = 0;
    mateFound = 0;
    if (moveNowRequest) {
        moveNowRequest = 0;
        stopSearch = 1;
    } else {
        stopSearch = 0;
    }
    searchStartTime = MonotonicSeconds();
    for (PvNode*& path : rootPaths) path = nullptr;
    ResetSearchCounters();

    if (bareKing[sideToMove] || pawnsOnly[sideToMove]) depthCap = 10;

    if (limit == 0) {
        BuildEvalTables();
        Quiesce(-INF_SCORE, INF_SCORE, &rootPaths[0], -2, 0, 0, 0);
        FreePath(rootPaths[0]);
        rootPaths[0] = nullptr;
        resultMove = Move{};
        return RootOutcome::NoSearch;
    }

    startPly = ply;
    const int maxDepth = limit < depthCap ? limit : depthCap;
    if (ply > MAX_START_PLY) {
        std::printf("Warning: startPly too big!\n");
        startPly = MAX_START_PLY;
    }

    if (transpo) {
        if (!timeStamp) TtClearOldEntries(static_cast<int>(ply));
        if (showHashStats)
            std::printf("[%lu positions remaining in transposition table]\n",
                        static_cast<unsigned long>(TtFilledCount()));
    }

    ClearHistoryTable();
    BuildEvalTables();

    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    if (count == 0) {
        resultMove = Move{};
        return IsAttacked(kingSquare[sideToMove], Opponent(sideToMove)) ? RootOutcome::Checkmated
                                                                           : RootOutcome::Stalemated;
    }

    SortRootMoves(list, count);
    if (transpo) PlaceTableMoveFirst(list, count);

    for (int i = 0; i < count; ++i) {
        rootPaths[i] = NewPathNode();
        SetPathMove(rootPaths[i], list[i]);
    }

    bool anyMoveSearched = false;
    double iterationSeconds = -1.0;   // none reached its end yet
    int d = 1;
    for (; d <= maxDepth; ++d) {
        ++nodeCount;
        ++interiorCount;
        if (NodeLimitReached()) {
            stopSearch = 1;
            break;
        }
        if (MonotonicMilliseconds() >= searchDeadline) {
            stopSearch = 1;
            break;
        }

        bool bestUnshown = false;   // a new best move since the last thinking line
        for (int i = 0; i < count; ++i) {
            bool newBest = false;
            MakeAndFetch(list[i]);
            anyMoveSearched = true;
            if (i == 0) {
                int low = -INF_SCORE;
                int high = INF_SCORE;
                if (d > 1) {
                    // aspiration window of one pawn around the last score
                    int w = pieceValue[PAWN | WHITE];
                    if (w < 1) w = 1;
                    low = scoreSlot - w;
                    high = scoreSlot + w;
                }
                const int v = -AlphaBeta(d - 1, -high, -low, &rootPaths[0]->next);
                if (stopSearch) {
                    if (d == 1) scoreSlot = 0;
                    PrintThinkingLine(d, scoreSlot);
                } else if (v >= high || v <= low) {
                    PrintThinkingLine(d, v);
                    const int again = v >= high
                                          ? -AlphaBeta(d - 1, -INF_SCORE, -v, &rootPaths[0]->next)
                                          : -AlphaBeta(d - 1, -v, INF_SCORE, &rootPaths[0]->next);
                    // A stopped re-search returns nothing worth keeping: the
                    // bound just shown is the move's score then.
                    scoreSlot = static_cast<int16_t>(stopSearch ? v : again);
                } else {
                    scoreSlot = static_cast<int16_t>(v);
                    PrintThinkingLine(d, scoreSlot);
                }
            } else {
                const int s = scoreSlot;
                const int v = -AlphaBeta(d - 1, -s - 1, -s, &rootPaths[i]->next);
                if (v > s && !stopSearch) {
                    // The null window proved the move better; a stopped
                    // re-search leaves it the lead with that bound.
                    const int again = -AlphaBeta(d - 1, -INF_SCORE, -v, &rootPaths[i]->next);
                    scoreSlot = static_cast<int16_t>(stopSearch ? v : again);
                    newBest = true;
                }
            }
            UnmakeMove();
            if (newBest) {
                MoveToFront(list, i);
                bestUnshown = true;
            }
            if (stopSearch) {
                // Cut within the iteration: the last line shows the move played.
                if (bestUnshown) PrintThinkingLine(d, scoreSlot);
                break;
            }
            if (scoreSlot == MATE_SCORE - d) {
                if (analyzeMode) {
                    mateFound = 1;
                } else {
                    if (postThinking) std::printf("--> Shortest mate found, stop searching\n");
                    stopSearch = 1;
                    break;
                }
            }
        }

        iterationSeconds = MonotonicSeconds() - searchStartTime;
        AddHistory(list[0], d);
        if (!analyzeMode && scoreSlot <= -MATE_BOUND) {
            if (postThinking) std::printf("--> Best value loses, stop searching\n");
            stopSearch = 1;
            break;
        }

        // Analysis ends as soon as the interface has something to say.
        if (analyzeMode && !stopSearch && InputPending()) stopSearch = 1;
        if (MonotonicMilliseconds() >= searchDeadline)
            stopSearch = 0;
        else if (stopSearch)
            break;
    }

    // A search that never got to a root move has no score of its own.
    if (!anyMoveSearched) scoreSlot = 0;

    resultMove = list[0];
    FreeMoveList(list);
    for (int i = 0; i < count; ++i) {
        FreePath(rootPaths[i]);
        rootPaths[i] = nullptr;
    }
    const uint32_t subtree = nodeCount;
    nodeCount = subtree - virtualNodeCount;
    if (showHashStats) PrintNodeStatistics(iterationSeconds);

    if (transpo) {
        const int storedDepth = d - 1 < 31 ? d - 1 : 31;
        TtStore(TT_EXACT, storedDepth, scoreSlot, resultMove, subtree, startPly);
        if (showHashStats) {
            PrintTableStatistics();
            if (illegalTtMoves != 0)
                std::printf("Error (illegal moves): %d\n", static_cast<int>(illegalTtMoves));
        }
    }
    if (showHashStats) PrintGeneratorStatistics();
    return RootOutcome::Searched;
}
