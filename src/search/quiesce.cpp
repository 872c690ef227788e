#include "search/quiesce.h"

#include "board/board.h"
#include "eval/eval.h"
#include "hash/transposition.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/stand_pat.h"

namespace {

// Makes a capture whose position's entries were fetched with the list
// (TtPrefetchAfterEach): only a move whose key that estimate may miss
// (anything but a plain capture) fetches them again.
inline void MakeFetchedCapture(const Move& move) {
    MakeMove(move);
    if (move.flags != MOVE_CAPTURE) TtPrefetch(hashKey[ply]);
}

// A node that stands pat or has nothing to search: one leaf, no line.
int QuiesceLeaf(PvNode** pathSlot, int stand) {
    ++leafCount;
    ++nodeCount;
    FreePath(*pathSlot);
    *pathSlot = nullptr;
    return stand;
}

}  // namespace

// Fail-soft capture search with stand-pat. In check the evaluation gives
// -INF_SCORE, so every evasion is searched. No stop test, no table store.
int Quiesce(int alpha, int beta, PvNode** pathSlot, int entryDepth, int entryScore,
            uint8_t entryFlag, uint32_t entryNodes) {
    // In check the evasions are listed first: whether there is one is the
    // evaluation's legal-move test, and they are the node's list.
    AnalyseChecks();
    Move* list = nullptr;
    int count = 0;
    const bool inCheck = checkCount == 1 || checkCount == 2;
    bool canMove;
    if (inCheck) {
        GenerateEvasionsUncounted(list, count);
        canMove = count > 0;
    } else {
        canMove = HasLegalMove();
    }
    const int stand = EvaluateGiven(canMove, entryDepth, entryScore, entryFlag, entryNodes);
    if (stand >= beta || static_cast<int>(ply) >= QUIESCE_PLY_GUARD) {
        if (count > 0) FreeMoveList(list);
        return QuiesceLeaf(pathSlot, stand);
    }

    int best = stand;
    int a = alpha > stand ? alpha : stand;

    if (inCheck) CountCaptureGeneration(count);
    else GenerateCaptures(list, count);
    if (count == 0) return QuiesceLeaf(pathSlot, stand);
    // Every child probes the table first thing: start those fetches now
    // (make then need not).
    TtPrefetchAfterEach(list, count);

    ++interiorCount;
    ++quiesCount;
    ++nodeCount;

    // The capture that headed this node's previous line goes first (it is
    // in the list, whose entries were fetched).
    Move refutation{};
    if (*pathSlot != nullptr) {
        if (ref && (*pathSlot)->move.from != 0) {
            PvNode* element = *pathSlot;
            refutation = element->move;
            MakeFetchedCapture(refutation);
            const int v = -Quiesce(-beta, -a, &element->next, -2, 0, 0, 0);
            UnmakeMove();
            if (v <= best) {
                FreePath(*pathSlot);
                *pathSlot = nullptr;
            } else {
                best = v;
                if (v >= beta) {
                    FreeMoveList(list);
                    return best;
                }
                if (v > a) a = v;
            }
        } else {
            FreePath(*pathSlot);
            *pathSlot = nullptr;
        }
    }

    // Searches one capture: true when it cuts off.
    auto searchCapture = [&](const Move move) -> bool {
        PvNode* child = nullptr;
        MakeFetchedCapture(move);
        const int v = -Quiesce(-beta, -a, &child, -2, 0, 0, 0);
        UnmakeMove();
        if (v <= best) {
            FreePath(child);
            return false;
        }
        best = v;
        FreePath(*pathSlot);
        PvNode* element = NewPathNode();
        SetPathMove(element, move);
        element->next = child;
        *pathSlot = element;
        if (v >= beta) return true;
        if (v > a) a = v;
        return false;
    };

    // The moves come off a heap over their order keys (no history counter
    // changes below a capture search node: the keys hold). The first pick
    // is found without the heap, which is built only when the search goes on
    // past it, and then stands as if built first.
    uint64_t keys[MOVE_BUFFER_SIZE];
    // One move is never compared; a largest key held by one move alone
    // makes it the first pick.
    int pick = 0;
    if (count > 1) {
        pick = FillMoveOrderKeys(list, count, keys);
        if (pick < 0) pick = FirstHeapPick(keys, count);
    }
    int last = count - 1;
    const Move first = list[pick];
    if (!SameMove(first, refutation)) {
        if (searchCapture(first)) {
            FreeMoveList(list);
            return best;
        }
        last = HeapWithoutFirstPick(list, keys, count);
    } else {
        BuildHeapBelowRoot(list, keys, count);
    }

    for (; last >= 0; --last) {
        if (last > 0) KeyedHeapSiftDown(list, keys, 0, last);
        const Move move = list[0];
        if (!SameMove(move, refutation) && searchCapture(move)) break;
        DropHeapTop(list, keys, last);
    }

    FreeMoveList(list);
    return best;
}
