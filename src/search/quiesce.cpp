#include "search/quiesce.h"

#include "board/board.h"
#include "eval/eval.h"
#include "hash/transposition.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/stand_pat.h"

namespace {

// Makes a capture whose position's entries were fetched with the list
// (TtPrefetchAfterEachCapture): only a move whose key that fetch may miss
// (anything but a plain capture) fetches them again.
inline void MakeFetchedCapture(const Move& move) {
    MakeMove(move);
    if (move.flags != MOVE_CAPTURE) TtPrefetch(hashKey[ply]);
}

// The evasions of a position in check, out of line: inlined, their list's
// set-up is shared with the capture list's, and the compiler then works it
// out at every node, ahead of the stand-pat test that most nodes leave at.
[[gnu::noinline]] int ListEvasions(Move* buffer) { return GenerateEvasionsInCheck(buffer); }

// A node that stands pat or has nothing to search: one leaf, no line.
int QuiesceLeaf(PvNode** pathSlot, int stand) {
    ++leafCount;
    ++nodeCount;
    if (ply > deepestPly) deepestPly = ply;
    // Most slots are empty already (a child's always is).
    if (*pathSlot != nullptr) {
        FreePath(*pathSlot);
        *pathSlot = nullptr;
    }
    return stand;
}

// What the steps of one capture-search node share.
struct CaptureNode {
    int alpha;   // raised to the stand-pat value
    int beta;
    PvNode** pathSlot;
    int best = 0;
    Move* list = nullptr;   // the node's buffer
    int count = 0;
};

// Searches one capture: true when it cuts off. A better capture becomes the
// head of the node's line.
[[gnu::always_inline]] inline bool SearchCapture(CaptureNode& node, const Move& move) {
    PvNode* child = nullptr;
    MakeFetchedCapture(move);
    const int v = -Quiesce(-node.beta, -node.alpha, &child, nullptr);
    UnmakeMove();
    // A stopped search's values mean nothing: the node ends here.
    if (stopSearch) {
        FreePath(child);
        return true;
    }
    if (v <= node.best) {
        FreePath(child);
        return false;
    }
    node.best = v;
    FreePath(*node.pathSlot);
    *node.pathSlot = NewPathElement(move, child);
    if (v >= node.beta) return true;
    if (v > node.alpha) node.alpha = v;
    return false;
}

// The capture that headed this node's previous line goes first (it is in
// the list, whose entries were fetched); it searches on in its element.
// True when it cuts off.
[[gnu::always_inline]] inline bool SearchRefutationCapture(CaptureNode& node, Move& refutation) {
    PvNode* element = *node.pathSlot;
    if (element == nullptr) return false;
    if (element->move.from == 0) {
        FreePath(element);
        *node.pathSlot = nullptr;
        return false;
    }
    refutation = element->move;
    MakeFetchedCapture(refutation);
    const int v = -Quiesce(-node.beta, -node.alpha, &element->next, nullptr);
    UnmakeMove();
    if (stopSearch) return true;
    if (v <= node.best) {
        FreePath(*node.pathSlot);
        *node.pathSlot = nullptr;
        return false;
    }
    node.best = v;
    if (v >= node.beta) return true;
    if (v > node.alpha) node.alpha = v;
    return false;
}

// The other captures off a heap over their order keys (no history counter
// changes below a capture search node: the keys hold). The first pick is
// found without the heap, which is built only when the search goes on past
// it, as it stands after that pick (the refutation capture, searched
// already, is only taken off); a list of up to three is laid out in the
// heap's order instead, and taken without sifts.
[[gnu::always_inline]] inline void SearchCaptureList(CaptureNode& node, const Move& refutation) {
    Move* list = node.list;
    const int count = node.count;
    uint64_t keys[MOVE_BUFFER_SIZE + 1];   // and the 0 past the heap's end
    // One move is never compared; a largest key held by one move alone
    // makes it the first pick.
    int pick = 0;
    if (count > 1) {
        pick = FillMoveOrderKeys(list, count, keys);
        if (pick < 0) pick = FirstHeapPick(keys, count);
    }
    const Move first = list[pick];
    if (!SameMove(first, refutation) && SearchCapture(node, first)) return;
    const bool shortList = count <= 3;
    int last = shortList ? ShortListWithoutFirstPick(list, keys, count, pick) : HeapWithoutFirstPick(list, keys, count);
    for (; last >= 0; --last) {
        if (!shortList && last > 0) KeyedHeapSiftDown(list, keys, 0, last);
        const Move move = list[0];
        if (!SameMove(move, refutation) && SearchCapture(node, move)) return;
        DropHeapTop(list, keys, last);
    }
}

}  // namespace

// Fail-soft capture search with stand-pat, in its steps: the stand-pat
// value, the list, the stop test, the refutation capture, the other
// captures. In check the evaluation gives -INF_SCORE, so every evasion is
// searched. No table store. A stopped node returns at once; its value, like
// every value of a stopped search, is never used.
int Quiesce(int alpha, int beta, PvNode** pathSlot, const TtResult* entry) {
    // The list lives in the node's frame: no block of the pool to take and
    // give back.
    MoveBuffer room;
    Move* const buffer = room.Moves();
    // In check the evasions are listed first: whether there is one is the
    // evaluation's legal-move test, and they are the node's list.
    AnalyseChecks();
    const bool inCheck = checkCount == 1 || checkCount == 2;
    int evasions = 0;
    bool canMove;
    if (inCheck) {
        evasions = ListEvasions(buffer);
        canMove = evasions > 0;
    } else {
        canMove = HasLegalMove();
    }
    const int stand = EvaluateGiven(canMove, entry);
    if (stand >= beta || static_cast<int>(ply) >= QUIESCE_PLY_GUARD) return QuiesceLeaf(pathSlot, stand);
    int count = evasions;
    if (inCheck) CountCaptureGeneration(count);
    else count = GenerateCapturesOutOfCheck(buffer);
    if (count == 0) return QuiesceLeaf(pathSlot, stand);
    // The node's shared state is set up only once it has a list to search,
    // which most nodes do not get to.
    CaptureNode node{stand > alpha ? stand : alpha, beta, pathSlot, stand, buffer, count};
    // Every child probes the table first thing: start those fetches now
    // (make then need not).
    TtPrefetchAfterEachCapture(node.list, node.count);
    ++interiorCount;
    ++quiesCount;
    ++nodeCount;
    if (InteriorNodeStops()) return node.best;

    // The refutation capture once searched (empty when there is none), for
    // the list to pass over; kept apart from the shared state, as the byte
    // compares of SameMove keep it in memory.
    Move refutation{};
    if (!SearchRefutationCapture(node, refutation)) SearchCaptureList(node, refutation);
    return node.best;
}
