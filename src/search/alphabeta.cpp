#include "search/alphabeta.h"

#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "board/attacks.h"
#include "board/key_after.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "config/settings.h"
#include "hash/transposition.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/search_state.h"

namespace {

// Repetition since the last irreversible move (one earlier occurrence with
// the same side to move is enough) or fifty moves without one.
bool IsDrawByRule() {
    const int current = static_cast<int>(ply);
    const int base = static_cast<int>(lastIrreversiblePly[current]);
    if (current - base >= 100) return true;
    const uint64_t key = hashKey[current];
    for (int p = current - 2; p >= base && p >= 0; p -= 2)
        if (hashKey[p] == key) return true;
    return false;
}

[[gnu::cold, gnu::noinline]] void PrintTraceEntry(int alpha, int beta) {
    PrintGameListing(static_cast<int>(startPly), static_cast<int>(ply) - 1);
    std::printf("%lu (%ld, %ld), (%x, %x)\n", static_cast<unsigned long>(nodeCount),
                static_cast<long>(alpha), static_cast<long>(beta), HashLow(hashKey[ply]),
                HashHigh(hashKey[ply]));
}

[[gnu::cold, gnu::noinline]] void PrintTraceMove(const char* format, const Move& move, int score, int depth, int flag) {
    char text[8];
    FormatMoveText(move, text);
    text[7] = '\0';
    std::printf(format, text, score, depth, flag);
}

// A probed move is used only when it is plausible and really legal here.
// A refused one is counted; its diagnostics appear only with the table
// statistics, since an "Illegal move" line would make the interface take
// back its own last move.
bool TableMoveUsable(const Move& move) {
    if (move.from != 0 && IsPlausibleMove(move) && IsLegalMove(move)) return true;
    if (showHashStats) {
        char text[8];
        FormatMoveText(move, text);
        text[7] = '\0';
        std::printf("Illegal move: %s\n", text);
        std::printf("Error (Illegal move): %s\n", text);
    }
    ++illegalTtMoves;
    return false;
}

// Whether the full list can hold every legal move: at most 12 moves per
// pawn (four promotions on three squares), 8 per knight, 13 per bishop, 14
// per rook, 27 per queen and 10 for the king.
inline bool ListCannotOverflow() {
    const uint64_t* own = pieceBits[sideToMove];
    const int bound = 12 * __builtin_popcountll(own[0]) + 8 * __builtin_popcountll(own[1]) +
                      13 * __builtin_popcountll(own[2]) + 14 * __builtin_popcountll(own[3]) +
                      27 * __builtin_popcountll(own[4]) + 10;
    return bound <= MAX_LIST_MOVES;
}

// Every few thousand interior nodes: the hard deadline has passed, or the
// interface has something to say during analysis.
bool PollSaysStop() {
    pollCountdown = POLL_INTERVAL;
    if (MonotonicMilliseconds() >= searchHardDeadline) return true;
    return analyzeMode && InputPending();
}

}  // namespace

// Principal-variation negamax, fail-soft. The first move of a node gets
// the full window, later moves a null window and, when they beat the best
// value, a re-search from that value up. Order: refutation move from the
// previous line, table move, then the generated list by a lazy heap.
int AlphaBeta(int depth, int alpha, int beta, PvNode** pathSlot) {
    const bool traced = static_cast<int>(ply) - static_cast<int>(startPly) <= static_cast<int>(traceDepth);
    if (traced) PrintTraceEntry(alpha, beta);
    const uint32_t nodesAtEntry = nodeCount;

    if (IsDrawByRule()) {
        ++leafCount;
        ++nodeCount;
        if (NodeLimitReached()) stopSearch = 1;
        return 0;
    }

    // So deep into the history arrays that only the capture search remains.
    if (static_cast<int>(ply) >= ALPHABETA_PLY_GUARD) depth = 0;

    // Table probe; an unusable entry reads as none.
    int storedDepth = -1;
    int ttScore = 0;
    uint8_t ttFlag = TT_EMPTY;
    uint32_t ttNodes = 0;
    Move tableMove{};
    if (transpo) {
        TtResult entry;
        if (TtProbe(entry, startPly) && TableMoveUsable(entry.move)) {
            storedDepth = entry.depth;
            ttScore = entry.score;
            ttFlag = entry.flag;
            ttNodes = entry.nodes;
            tableMove = entry.move;
            if (traced)
                PrintTraceMove("From table: %s (val:%d, depth:%d, flag:%d)\n", tableMove, ttScore,
                               storedDepth, ttFlag);
        }
    }

    const int alpha0 = alpha;
    if (ttValue && depth <= storedDepth) {
        if (keepMethod == KEEP_BIGALL) {
            nodeCount += ttNodes;
            virtualNodeCount += ttNodes;
        }
        bool cutOff = ttFlag == TT_EXACT;
        if (ttFlag == TT_LOWER) {
            alpha = alpha0 > ttScore ? alpha0 : ttScore;
        } else if (ttFlag == TT_UPPER) {
            if (ttScore < beta) beta = ttScore;
        }
        if (alpha >= beta) cutOff = true;
        if (cutOff) {
            ++leafCount;
            ++nodeCount;
            if (NodeLimitReached()) stopSearch = 1;
            FreePath(*pathSlot);
            PvNode* element = NewPathNode();
            SetPathMove(element, tableMove);
            *pathSlot = element;
            if (traced) std::printf(ttFlag == TT_EXACT ? "TT (valid) cut-off\n" : "TT cut-off\n");
            return ttScore;
        }
    }

    if (depth <= 0) {
        const int v = Quiesce(alpha, beta, pathSlot, storedDepth, ttScore, ttFlag, ttNodes);
        if (*pathSlot != nullptr) MarkQuiescence(*pathSlot);
        return v;
    }

    ++interiorCount;
    ++nodeCount;
    if (NodeLimitReached()) {
        stopSearch = 1;
        return -INF_SCORE;
    }
    if (--pollCountdown == 0 && PollSaysStop()) {
        stopSearch = 1;
        return -INF_SCORE;
    }

    int best = 0;
    Move bestMove{};
    bool firstMove = true;
    Move* list = nullptr;
    int count = 0;
    uint64_t keys[MOVE_BUFFER_SIZE];   // order keys of the list (below)
    uint32_t keyedHistory = 0;
    int last = 0;

    // Searches one move of the list: 1 when it cuts off, -1 when the search
    // was stopped, else 0.
    auto searchListMove = [&](const Move move) -> int {
        PvNode* child = nullptr;
        bool improved = false;
        MakeAndFetch(move);
        if (firstMove) {
            PvNode* element = NewPathNode();
            *pathSlot = element;
            best = -AlphaBeta(depth - 1, -beta, -alpha, &element->next);
            firstMove = false;
            improved = true;
        } else {
            const int v = -AlphaBeta(depth - 1, -alpha - 1, -alpha, &child);
            if (v > best && !stopSearch) {
                improved = true;
                PvNode* element = *pathSlot;
                FreePath(element->next);
                element->next = child;
                child = nullptr;
                best = v < beta ? -AlphaBeta(depth - 1, -INF_SCORE, -v, &element->next) : v;
            }
        }
        UnmakeMove();
        if (stopSearch) {
            FreePath(child);
            return -1;
        }
        if (improved) {
            SetPathMove(*pathSlot, move);
            bestMove = move;
            if (best >= beta) return 1;
            if (best > alpha) alpha = best;
        } else {
            FreePath(child);
        }
        return 0;
    };

    // Refutation move: the head of this node's line from the last iteration
    // (kept by value: the element may be replaced below).
    Move refutation{};
    if (*pathSlot != nullptr) {
        // An element still without its move (left by a stopped search) is
        // never played.
        if (ref && (*pathSlot)->move.from != 0) {
            PvNode* element = *pathSlot;
            UnmarkQuiescence(element);
            refutation = element->move;
            MakeAndFetch(refutation);
            best = -AlphaBeta(depth - 1, -beta, -alpha, &element->next);
            UnmakeMove();
            bestMove = refutation;
            if (stopSearch) return -INF_SCORE;
            if (best >= beta) goto completion;
            firstMove = false;
            if (best > alpha) alpha = best;
        } else {
            FreePath(*pathSlot);
            *pathSlot = nullptr;
        }
    }

    // Table move, unless it is the refutation move again.
    if (ttMove && storedDepth >= 0 && !SameMove(tableMove, refutation)) {
        if (firstMove) {
            PvNode* element = NewPathNode();
            *pathSlot = element;
            MakeAndFetch(tableMove);
            best = -AlphaBeta(depth - 1, -beta, -alpha, &element->next);
            UnmakeMove();
            bestMove = tableMove;
            SetPathMove(element, tableMove);
            if (stopSearch) return -INF_SCORE;
            if (best >= beta) goto completion;
            firstMove = false;
            if (best > alpha) alpha = best;
        } else {
            PvNode* element = *pathSlot;
            PvNode* child = nullptr;
            bool improved = false;
            MakeAndFetch(tableMove);
            const int v = -AlphaBeta(depth - 1, -alpha - 1, -alpha, &child);
            if (v > best && !stopSearch) {
                improved = true;
                FreePath(element->next);
                element->next = child;
                child = nullptr;
                best = v < beta ? -AlphaBeta(depth - 1, -INF_SCORE, -v, &element->next) : v;
            }
            UnmakeMove();
            // A stopped re-search value is meaningless: never store it.
            if (stopSearch) {
                FreePath(child);
                return -INF_SCORE;
            }
            if (improved) {
                SetPathMove(element, tableMove);
                bestMove = tableMove;
                if (best >= beta) goto completion;
                if (best > alpha) alpha = best;
            } else {
                FreePath(child);
            }
        }
    } else {
        tableMove = Move{};
    }

    // Up to depth 2 a node whose largest key is one capture's or
    // promotion's alone picks that move first, whatever its quiet moves
    // (they key below it), and is mostly cut off by it. Such a node lists
    // its captures and promotions alone first, and the whole list only when
    // the search goes on past that move: in the piece order of before, since
    // captures below leave the piece list permuted and a list's order
    // decides ties. The keys come out as they would have (see below). The
    // generator statistics would miss the lists not made, so this is done
    // only while they are not shown. The bound keeps the whole list from
    // being cut short at MAX_LIST_MOVES, which could drop that first move.
    if (depth <= 2 && showHashStats == 0) {
        AnalyseChecks();
        if (checkCount == 0 && ListCannotOverflow()) {
            Move* block = TakeMoveBlock();
            const int n = GenerateTacticalIntoBuffer(block);
            const int top = n > 0 ? FillMoveOrderKeys(block, n, keys) : -1;
            const Move first = top >= 0 ? block[top] : Move{};
            ReturnMoveBlock(block);
            if (top >= 0 && !SameMove(first, refutation) && !SameMove(first, tableMove)) {
                keyedHistory = historyUpdates[sideToMove];
                const int pieces = pieceCount[sideToMove];
                // Copied a quarter at a time: whole, the compiler copies it
                // with a slow string instruction.
                PieceListEntry order[16];
                for (int q = 0; q < 16; q += 4) std::memcpy(order + q, pieceList[sideToMove] + q, 4 * sizeof(PieceListEntry));
                const int outcome = searchListMove(first);
                if (outcome < 0) return -INF_SCORE;
                if (outcome > 0) goto completion;
                GenerateMovesInOrder(order, pieces, list, count);
                FillMoveOrderKeys(list, count, keys);
                last = HeapWithoutFirstPick(list, keys, count);
                goto heapLoop;
            }
        }
    }
    GenerateMoves(list, count);
    if (count == 0) {
        ++leafCount;
        --interiorCount;
        if (IsAttacked(kingSquare[sideToMove], Opponent(sideToMove)))
            return (static_cast<int>(ply) - static_cast<int>(startPly)) - MATE_SCORE;
        return 0;
    }

    // Moves come off a heap over their order keys. The children's searches
    // may change our history counters; the keys of the moves still in the
    // heap then follow. The first pick is found without the heap, which is
    // built only when the search goes on past it: from the same keys, so it
    // stands as if built first, with that move on top.
    //
    // Up to depth 2 no node below of the same side stores history (those
    // are capture-search nodes), so the keys of the quiet moves come out the
    // same after the first pick's search as before it: they are worked out
    // only when the search goes on past it, or when the list has nothing
    // else to pick first.
    {
        bool quietKeysPending = false;
        int pick = NO_TACTICAL_MOVE;
        if (depth <= 2) {
            pick = FillTacticalOrderKeys(list, count, keys);
            quietKeysPending = pick != NO_TACTICAL_MOVE;
        }
        if (!quietKeysPending) pick = FillMoveOrderKeys(list, count, keys);
        keyedHistory = historyUpdates[sideToMove];
        last = count - 1;
        // A largest key held by one move alone makes it the pick.
        if (pick < 0) pick = FirstHeapPick(keys, count);
        const Move first = list[pick];
        if (!SameMove(first, refutation) && !SameMove(first, tableMove)) {
            const int outcome = searchListMove(first);
            if (outcome < 0) {
                FreeMoveList(list);
                return -INF_SCORE;
            }
            if (outcome > 0) goto completion;
            if (quietKeysPending) FillQuietOrderKeys(list, count, keys);
            last = HeapWithoutFirstPick(list, keys, count);
        } else {
            if (quietKeysPending) FillQuietOrderKeys(list, count, keys);
            BuildHeapBelowRoot(list, keys, count);
        }
    }

heapLoop:
    for (; last >= 0; --last) {
        if (historyUpdates[sideToMove] != keyedHistory) {
            RefreshHistoryKeys(list, last + 1, keys);
            keyedHistory = historyUpdates[sideToMove];
        }
        if (last > 0) KeyedHeapSiftDown(list, keys, 0, last);
        const Move move = list[0];
        // The move likely searched next (the one the next sift will put on
        // top, unless history changes intervene): fetch its entries now.
        if (last > 1) {
            int next = keys[2] > keys[1] && last > 2 ? 2 : 1;
            if (keys[last] >= keys[next]) next = last;
            TtPrefetchAfter(list[next]);
        }
        if (!SameMove(move, refutation) && !SameMove(move, tableMove)) {
            const int outcome = searchListMove(move);
            if (outcome < 0) {
                FreeMoveList(list);
                return -INF_SCORE;
            }
            if (outcome > 0) break;
        }
        DropHeapTop(list, keys, last);
    }

completion:
    FreeMoveList(list);
    AddHistory(bestMove, depth);
    const uint8_t flag = best <= alpha0 ? TT_UPPER : (best >= beta ? TT_LOWER : TT_EXACT);
    if (transpo) TtStore(flag, depth, best, bestMove, nodeCount - nodesAtEntry, startPly);
    if (traced) PrintTraceMove("To table: %s (val:%d, depth:%d, flag:%d)\n", bestMove, best, depth, flag);
    return best;
}
