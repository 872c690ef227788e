#include "search/alphabeta.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "base/base.h"
#include "board/board.h"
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
    Say("%lu (%ld, %ld), (%x, %x)\n", static_cast<unsigned long>(nodeCount),
                static_cast<long>(alpha), static_cast<long>(beta), HashLow(hashKey[ply]),
                HashHigh(hashKey[ply]));
}

[[gnu::cold, gnu::noinline]] void PrintTraceMove(const char* format, const Move& move, int score, int depth, int flag) {
    char text[8];
    FormatMoveText(move, searchTextContext[sideToMove & 1], text);
    text[7] = '\0';
    Say(format, text, score, depth, flag);
}

// A probed move is used only when it is legal here. The legality test
// accepts exactly the moves the generators list, every one of them
// plausible: the plausibility test would only repeat part of it.
// A refused one is counted; its diagnostics appear only with the table
// statistics, since an "Illegal move" line would make the interface take
// back its own last move.
bool TableMoveUsable(const Move& move) {
    if (move.from != 0 && IsLegalMove(move)) return true;
    if (showHashStats) {
        char text[8];
        FormatMoveText(move, searchTextContext[sideToMove & 1], text);
        text[7] = '\0';
        Say("Illegal move: %s\n", text);
        Say("Error (Illegal move): %s\n", text);
    }
    CountIllegalTableMove();
    return false;
}

// Whether the full list can hold every legal move: at most 12 moves per
// pawn (four promotions on three squares), 8 per knight, 13 per bishop, 14
// per rook, 27 per queen and 10 for the king. With at most one queen that
// holds whatever the other pieces are, since a piece list holds at most 16
// (15 at 14 moves, the queen and the king: 247): the common case, settled
// without counting.
inline bool ListCannotOverflow() {
    static_assert(14 * (std::extent_v<decltype(pieceList), 1> - 1) + 27 + 10 <= MAX_LIST_MOVES,
                  "a full piece list with one queen fits a list");
    const uint64_t* own = pieceBits[sideToMove];
    if ((own[4] & (own[4] - 1)) == 0) return true;
    using board_bits::BitCount;
    const int bound = 12 * BitCount(own[0]) + 8 * BitCount(own[1]) + 13 * BitCount(own[2]) + 14 * BitCount(own[3]) +
                      27 * BitCount(own[4]) + 10;
    return bound <= MAX_LIST_MOVES;
}

// What every node has: its depth and window (alpha0 the window's lower end
// on entry, the bound of a stored result), the slot of its line, the trace
// switch, the node count on entry and the usable table entry (depth -1:
// none). The slot stands between the numbers: four numbers side by side
// are packed in a vector register first, more instructions than storing
// each.
struct NodeHead {
    int depth;
    int alpha;
    PvNode** pathSlot;
    int beta;
    int alpha0;
    bool traced;
    uint32_t nodesAtEntry;
    TtResult entry{};
};

// What the steps of an interior node share besides. The table move is
// entry.move (empty when there is none).
struct Node : NodeHead {
    int best = 0;
    Move bestMove{};
    bool firstMove = true;
    Move refutation{};
    Move* list = nullptr;   // the generated list, released with the node
};

// How a step left the node: go on with the next step, cut off (the result
// stands and is stored), stopped (the search is being abandoned), or a
// leaf (no legal move: node.best is the score, nothing is stored).
enum class Step { Continue, CutOff, Stopped, Leaf };

// Where a move comes from, which decides how a first move keeps its line:
// the refutation move searches on in its element of the previous line, a
// table move sets its element's move before the stop test, a list move
// only after it.
enum class MoveSource { Refutation, Table, List };

// How a searched move leaves the window: a value at or above beta cuts
// off, one above alpha raises it.
[[gnu::always_inline]] inline Step NarrowWindow(Node& node) {
    if (node.best >= node.beta) return Step::CutOff;
    if (node.best > node.alpha) node.alpha = node.best;
    return Step::Continue;
}

// Searches the node's first move with the full window; it becomes the head
// of the node's line. Inlined at its few call sites, each with its source
// fixed: a call's frame costs as much as the move's own bookkeeping.
[[gnu::always_inline]] inline Step SearchFirstMove(Node& node, const Move& move, MoveSource source) {
    PvNode* element = *node.pathSlot;
    if (source != MoveSource::Refutation) {
        element = NewPathNode();
        *node.pathSlot = element;
    }
    MakeAndFetch(move);
    node.best = -AlphaBeta(node.depth - 1, -node.beta, -node.alpha, &element->next);
    UnmakeMove();
    if (source == MoveSource::Table) SetPathMove(element, move);
    if (stopSearch) return Step::Stopped;
    if (source == MoveSource::List) SetPathMove(element, move);
    node.bestMove = move;
    node.firstMove = false;
    return NarrowWindow(node);
}

// Searches a later move with a null window and, when it beats the best
// value, again from that value up; a better move becomes the head of the
// node's line.
[[gnu::always_inline]] inline Step SearchLaterMove(Node& node, const Move& move) {
    PvNode* child = nullptr;
    bool improved = false;
    MakeAndFetch(move);
    const int v = -AlphaBeta(node.depth - 1, -node.alpha - 1, -node.alpha, &child);
    if (v > node.best && !stopSearch) {
        improved = true;
        PvNode* element = *node.pathSlot;
        FreePath(element->next);
        element->next = child;
        child = nullptr;
        node.best = v < node.beta ? -AlphaBeta(node.depth - 1, -INF_SCORE, -v, &element->next) : v;
    }
    UnmakeMove();
    // A stopped re-search value is meaningless: never keep it.
    if (stopSearch || !improved) {
        FreePath(child);
        return stopSearch ? Step::Stopped : Step::Continue;
    }
    SetPathMove(*node.pathSlot, move);
    node.bestMove = move;
    return NarrowWindow(node);
}

// Searches one move of the node, the first or a later one.
[[gnu::always_inline]] inline Step SearchMove(Node& node, const Move& move, MoveSource source) {
    return node.firstMove ? SearchFirstMove(node, move, source) : SearchLaterMove(node, move);
}

// One leaf of the node count (a draw, a table cut-off); the node budget
// may stop the search there.
inline void CountLeaf() {
    ++leafCount;
    ++nodeCount;
    if (NodeLimitReached()) stopSearch = 1;
}

// A hit becomes the node's entry when its move is usable. Out of line: the
// node's values then need no registers kept across the legality test.
[[gnu::noinline]] void TakeTableHit(NodeHead& node, const TtResult& found) {
    if (!TableMoveUsable(found.move)) return;
    node.entry = found;
    const TtResult& entry = node.entry;
    if (node.traced)
        PrintTraceMove("From table: %s (val:%d, depth:%d, flag:%d)\n", entry.move, entry.score, entry.depth,
                       entry.flag);
}

// The table entry of the position; an unusable entry reads as none. The
// node's entry starts empty: a miss (most probes) leaves it as it is.
void ProbeTable(NodeHead& node) {
    const TtResult found = TtProbeEntry(startPly);
    if (found.depth >= 0) TakeTableHit(node, found);
}

// An entry searched at least as deep decides the node when it is exact or
// its bound closes the window; the node's line is then the table move alone.
// The window is still the one the node was entered with.
bool TableCutsOff(NodeHead& node) {
    const TtResult& entry = node.entry;
    if (node.depth > entry.depth) return false;
    if (keepMethod == KEEP_BIGALL) {
        nodeCount += entry.nodes;
        virtualNodeCount += entry.nodes;
    }
    bool cutOff = entry.flag == TT_EXACT;
    if (entry.flag == TT_LOWER) {
        if (entry.score > node.alpha) node.alpha = entry.score;
    } else if (entry.flag == TT_UPPER) {
        if (entry.score < node.beta) node.beta = entry.score;
    }
    if (node.alpha >= node.beta) cutOff = true;
    if (!cutOff) return false;
    CountLeaf();
    FreePath(*node.pathSlot);
    *node.pathSlot = NewPathElement(entry.move, nullptr);
    if (node.traced) Say(entry.flag == TT_EXACT ? "TT (valid) cut-off\n" : "TT cut-off\n");
    return true;
}

// The horizon: the capture search, with the entry found here, and the line
// it leaves marked as the capture search's.
int SearchHorizon(const NodeHead& node) {
    const int v = Quiesce(node.alpha, node.beta, node.pathSlot, &node.entry);
    if (*node.pathSlot != nullptr) MarkQuiescence(*node.pathSlot);
    return v;
}

// Counts an interior node; true when the search stops here.
bool CountInteriorNode() {
    ++interiorCount;
    ++nodeCount;
    return InteriorNodeStops();
}

// The head of this node's line from the last iteration, searched first
// (kept by value: its element may be replaced below). An element still
// without its move (left by a stopped search) is never played.
Step SearchRefutation(Node& node) {
    PvNode* element = *node.pathSlot;
    if (element == nullptr) return Step::Continue;
    if (element->move.from == 0) {
        FreePath(element);
        *node.pathSlot = nullptr;
        return Step::Continue;
    }
    UnmarkQuiescence(element);
    node.refutation = element->move;
    return SearchMove(node, node.refutation, MoveSource::Refutation);
}

// The table move, unless it is the refutation move again (it then no
// longer counts as a table move for the list).
Step SearchTableMove(Node& node) {
    if (node.entry.depth < 0 || SameMove(node.entry.move, node.refutation)) {
        node.entry.move = Move{};
        return Step::Continue;
    }
    return SearchMove(node, node.entry.move, MoveSource::Table);
}

// Whether a move of the list was searched already, as refutation or table move.
inline bool SearchedBefore(const Node& node, const Move& move) {
    return SameMove(move, node.refutation) || SameMove(move, node.entry.move);
}

// The rest of the list off the heap over its order keys (list[0..last]).
// A move was searched before (the refutation move, the table move or the
// first pick), so every move here is a later one. The children's searches
// may change our history counters (HistoryMayChange); the keys of the
// moves still in the heap then follow.
template <bool HistoryMayChange>
Step SearchHeapOf(Node& node, uint64_t* keys, int last, uint32_t keyedHistory) {
    Move* list = node.list;
    // The part of the prefetch keys that all moves here share; the list's
    // squares are real squares, as KeyAfterFrom requires.
    const uint64_t sharedKeyAfter = SharedKeyAfter();
    const uint32_t* const updates = &historyUpdates[sideToMove];
    // Most nodes searched neither a refutation move nor a table move (both
    // empty, and a listed move is never empty): no move needs comparing.
    const bool anySearchedBefore = node.refutation.from != 0 || node.entry.move.from != 0;
    for (; last >= 0; --last) {
        if (HistoryMayChange && *updates != keyedHistory) {
            RefreshHistoryKeys(list, last + 1, keys);
            keyedHistory = *updates;
        }
        if (last > 0) KeyedHeapSiftDown(list, keys, 0, last);
        // Read in place: the top stays where it is until it has been
        // searched (the heap changes only after).
        const Move& move = list[0];
        // The move likely searched next (the one the next sift will put on
        // top, unless history changes intervene): fetch its entries now.
        if (last > 1) {
            int next = keys[2] > keys[1] ? 2 : 1;
            if (keys[last] >= keys[next]) next = last;
            TtPrefetch(KeyAfterFrom(sharedKeyAfter, list[next]));
        }
        if (!anySearchedBefore || !SearchedBefore(node, move)) {
            const Step step = SearchLaterMove(node, move);
            if (step != Step::Continue) return step;
        }
        DropHeapTop(list, keys, last);
    }
    return Step::Continue;
}

// Up to depth 2 no node below of the same side stores history (see
// SearchList): the keys stay as they are, and the loop need not look.
Step SearchHeap(Node& node, uint64_t* keys, int last, uint32_t keyedHistory) {
    if (node.depth <= 2) return SearchHeapOf<false>(node, keys, last, keyedHistory);
    return SearchHeapOf<true>(node, keys, last, keyedHistory);
}

// Up to depth 2 a node whose largest key is one capture's or promotion's
// alone picks that move first, whatever its quiet moves (they key below
// it), and is mostly cut off by it. Such a node lists its captures and
// promotions alone first, and the whole list only when the search goes on
// past that move: in the piece order of before, since captures below leave
// the piece list permuted and a list's order decides ties. The keys come
// out as they would have (see SearchList). The generator statistics would
// miss the lists not made, so this is done only while they are not shown.
// The bound keeps the whole list from being cut short at MAX_LIST_MOVES,
// which could drop that first move. Returns Searched when the node was
// searched so (the step it ended with in step); otherwise nothing was
// searched, and NoTactical says that the list has no capture or promotion.
enum class TacticalPick { Searched, NoTactical, NotTaken };
TacticalPick SearchTacticalPickFirst(Node& node, uint64_t* keys, Step& step) {
    if (node.depth > 2 || showHashStats != 0) return TacticalPick::NotTaken;
    AnalyseChecks();
    if (checkCount != 0 || !ListCannotOverflow()) return TacticalPick::NotTaken;
    MoveBuffer room;
    Move* const tactical = room.Moves();
    const int n = GenerateTacticalIntoBuffer(tactical);
    if (n == 0) return TacticalPick::NoTactical;
    // Only the top is wanted here (the whole list is keyed anew): a lone
    // capture or promotion is it.
    const int top = n == 1 ? 0 : FillMoveOrderKeys(tactical, n, keys);
    const Move first = top >= 0 ? tactical[top] : Move{};
    if (top < 0 || SearchedBefore(node, first)) return TacticalPick::NotTaken;

    const uint32_t keyedHistory = historyUpdates[sideToMove];
    const int pieces = pieceCount[sideToMove];
    // Copied a quarter at a time: whole, the compiler copies it with a slow
    // string instruction.
    PieceListEntry order[16];
    for (int q = 0; q < 16; q += 4) std::memcpy(order + q, pieceList[sideToMove] + q, 4 * sizeof(PieceListEntry));
    step = SearchMove(node, first, MoveSource::List);
    if (step != Step::Continue) return TacticalPick::Searched;
    int count = 0;
    GenerateMovesInOrder(order, pieces, node.list, count);
    FillMoveOrderKeys(node.list, count, keys);
    const int last = HeapWithoutFirstPick(node.list, keys, count);
    step = SearchHeap(node, keys, last, keyedHistory);
    return TacticalPick::Searched;
}

// The generated list, ordered by a lazy heap over the moves' order keys.
// The first pick is found without the heap, which is built only when the
// search goes on past it: from the same keys, so it stands as if built
// first, with that move on top. Up to depth 2 no node below of the same
// side stores history (those are capture-search nodes), so the keys of the
// quiet moves come out the same after the first pick's search as before
// it: they are worked out only when the search goes on past it, or when
// the list has nothing else to pick first (without the tactical keys'
// pass when the list is known to hold no capture or promotion).
Step SearchList(Node& node) {
    uint64_t keys[MOVE_BUFFER_SIZE + 1];   // and the 0 past the heap's end
    Step step = Step::Continue;
    const TacticalPick tacticalPick = SearchTacticalPickFirst(node, keys, step);
    if (tacticalPick == TacticalPick::Searched) return step;

    int count = 0;
    GenerateMoves(node.list, count);
    if (count == 0) {
        ++leafCount;
        --interiorCount;
        const bool mated = IsAttacked(kingSquare[sideToMove], Opponent(sideToMove)) != 0;
        node.best = mated ? (static_cast<int>(ply) - static_cast<int>(startPly)) - MATE_SCORE : 0;
        return Step::Leaf;
    }
    Move* list = node.list;
    bool quietKeysPending = false;
    int pick = NO_TACTICAL_MOVE;
    if (node.depth <= 2 && tacticalPick != TacticalPick::NoTactical) {
        pick = FillTacticalOrderKeys(list, count, keys);
        quietKeysPending = pick != NO_TACTICAL_MOVE;
    }
    if (!quietKeysPending) pick = FillMoveOrderKeys(list, count, keys);
    const uint32_t keyedHistory = historyUpdates[sideToMove];
    int last = count - 1;
    // A largest key held by one move alone makes it the pick.
    if (pick < 0) pick = FirstHeapPick(keys, count);
    const Move first = list[pick];
    if (!SearchedBefore(node, first)) {
        step = SearchMove(node, first, MoveSource::List);
        if (step != Step::Continue) return step;
        if (quietKeysPending) FillQuietOrderKeys(list, count, keys);
        last = HeapWithoutFirstPick(list, keys, count);
    } else {
        if (quietKeysPending) FillQuietOrderKeys(list, count, keys);
        BuildHeapBelowRoot(list, keys, count);
    }
    return SearchHeap(node, keys, last, keyedHistory);
}

// The node's result: the list released, the best move credited in the
// history counters, the value stored in the table with its bound.
int StoreResult(const Node& node) {
    FreeMoveList(node.list);
    AddHistory(node.bestMove, node.depth);
    const uint8_t flag = node.best <= node.alpha0 ? TT_UPPER : (node.best >= node.beta ? TT_LOWER : TT_EXACT);
    TtStore(flag, node.depth, node.best, node.bestMove, nodeCount - node.nodesAtEntry, startPly);
    if (node.traced)
        PrintTraceMove("To table: %s (val:%d, depth:%d, flag:%d)\n", node.bestMove, node.best, node.depth, flag);
    return node.best;
}

// The steps of a node above the horizon, once the table has not decided
// it: counted, then the refutation move, the table move, the list, the
// store. Kept out of AlphaBeta, so that the horizon nodes, most of the
// calls, never set up what only these steps use (never inlined: the
// profile-guided build would, and every node would then save and restore
// all the registers these steps need).
[[gnu::noinline]] int SearchInterior(const NodeHead& head) {
    if (CountInteriorNode()) return -INF_SCORE;
    Node node{head};
    Step step = SearchRefutation(node);
    if (step == Step::Continue) step = SearchTableMove(node);
    if (step == Step::Continue) step = SearchList(node);
    if (step == Step::Stopped) {
        FreeMoveList(node.list);
        return -INF_SCORE;
    }
    if (step == Step::Leaf) return node.best;
    return StoreResult(node);
}

}  // namespace

// Principal-variation negamax, fail-soft, in its steps: the draw rule; the
// table probe and cut-off; the horizon; the interior node's moves (the
// refutation move from the previous line, the table move, the list: first
// tactical pick, then the ordered list) and the store.
int AlphaBeta(int depth, int alpha, int beta, PvNode** pathSlot) {
    // Set up first: the values then outlive the (rare) trace call in the
    // node, not in registers that every call would save and restore.
    NodeHead node{depth, alpha, pathSlot, beta, alpha,
                  static_cast<int>(ply) - static_cast<int>(startPly) <= static_cast<int>(traceDepth), nodeCount};
    if (node.traced) PrintTraceEntry(node.alpha, node.beta);

    if (IsDrawByRule()) {
        CountLeaf();
        return 0;
    }
    // So deep into the history arrays that only the capture search remains.
    if (static_cast<int>(ply) >= ALPHABETA_PLY_GUARD) node.depth = 0;

    ProbeTable(node);
    if (TableCutsOff(node)) return node.entry.score;
    if (node.depth <= 0) return SearchHorizon(node);
    return SearchInterior(node);
}
