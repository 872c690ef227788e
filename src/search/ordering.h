// Move ordering: the precedence relation, the lazy heap and the root sort.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/board.h"

bool MovePrecedes(const Move& a, const Move& b);
void SortRootMoves(Move* list, int count);

// The relation as one number per move: MovePrecedes(a, b) exactly when
// MoveOrderKey(a) > MoveOrderKey(b), for the current position, last move
// and history counters. The searches sort by keys, computed once per list
// and again only after the side's history counters have changed.
uint64_t MoveOrderKey(const Move& move);
// Returns the index of the largest key when one move alone holds it (the
// first pick then), else a negative value (TACTICAL_TIE below).
int FillMoveOrderKeys(const Move* list, int count, uint64_t* keys);
// Every capture, promotion and recapture keys above every other move (its
// promotion, captured or recapture field is set; theirs are all 0). So when
// a list holds one, the first pick is among those alone: the keys of the
// other moves only need to stay below, and 0 does. FillTacticalOrderKeys
// keys those moves and leaves 0 for the rest; it returns the index of the
// largest key when one move alone holds it (the first pick then), else
// TACTICAL_TIE when several share it, or NO_TACTICAL_MOVE.
// FillQuietOrderKeys fills in the keys left 0 (a real key is never 0).
constexpr int TACTICAL_TIE = -1;
constexpr int NO_TACTICAL_MOVE = -2;
int FillTacticalOrderKeys(const Move* list, int count, uint64_t* keys);
void FillQuietOrderKeys(const Move* list, int count, uint64_t* keys);
// Brings the history field of each key up to date (the rest of a key does
// not change while its list is searched).
void RefreshHistoryKeys(const Move* list, int count, uint64_t* keys);
// The sift of a max-heap under MovePrecedes over the keys, moving each move
// with its key; on equality the left child stays the candidate (inline:
// the searches sift mostly short heaps, where a call costs as much as the
// sift). keys[last + 1] must be 0 (the heap's builds and DropHeapTop leave
// it so; key arrays have room for one more than their moves): a left child
// without a right one is then compared with it, and 0 is never larger.
inline void KeyedHeapSiftDown(Move* list, uint64_t* keys, int start, int last) {
    // Moves are copied as the words they are (a record copy goes field by
    // field).
    static_assert(sizeof(Move) == sizeof(uint64_t), "a move record fills one word");
    uint64_t e;
    std::memcpy(&e, list + start, sizeof e);
    const uint64_t ek = keys[start];
    // Unsigned word-sized indices: no sign extension in the loop. The hole
    // is held by its addresses, so that only a step down works them out.
    const size_t end = static_cast<size_t>(last);
    Move* hole = list + start;
    uint64_t* holeKey = keys + start;
    for (size_t k = 2 * static_cast<size_t>(start) + 1; k <= end; k = 2 * k + 1) {
        // The right child when it is larger (the 0 past the end never is),
        // and the larger key, without a branch and without reading the
        // chosen key again.
        const uint64_t leftKey = keys[k];
        const uint64_t rightKey = keys[k + 1];
        const bool right = rightKey > leftKey;
        const uint64_t childKey = right ? rightKey : leftKey;
        k += right;
        if (childKey <= ek) break;
        std::memcpy(static_cast<void*>(hole), list + k, sizeof(Move));
        *holeKey = childKey;
        hole = list + k;
        holeKey = keys + k;
    }
    std::memcpy(static_cast<void*>(hole), &e, sizeof e);
    *holeKey = ek;
}

// The searches' heap over a whole list: the subtrees below the root built
// (from four moves on), then the root sifted, which puts the first pick on
// top. Both set keys[count] to 0 (see KeyedHeapSiftDown).
void BuildHeapBelowRoot(Move* list, uint64_t* keys, int count);
void BuildMoveHeap(Move* list, uint64_t* keys, int count);
// Takes the top off the heap over list[0..last]: the last element moves up,
// for the next sift to place, and its key becomes the 0 past the end (the
// top's own, the heap's only element, when last is 0).
inline void DropHeapTop(Move* list, uint64_t* keys, int last) {
    list[0] = list[last];
    keys[0] = keys[last];
    keys[last] = 0;
}
// After the first pick was searched without the heap: builds the heap and
// takes that pick off; returns the index of the last move left.
inline int HeapWithoutFirstPick(Move* list, uint64_t* keys, int count) {
    BuildMoveHeap(list, keys, count);
    DropHeapTop(list, keys, count - 1);
    return count - 2;
}
// The index of the move BuildMoveHeap would put on top, worked out by
// comparisons alone (nothing is moved), so that a node cut off by its
// first move never builds the heap.
int FirstHeapPick(const uint64_t* keys, int count);
// For a list of one to three moves whose first pick (FirstHeapPick) was
// taken: lays the others out at the front in the order that
// HeapWithoutFirstPick and a sift per pick would take them, ties included,
// so that they are taken from the top without a sift; returns the index
// of the last. The heap's shape decides the ties between the other two:
// with the last move taken first, the earlier one goes first, else the
// later one.
inline int ShortListWithoutFirstPick(Move* list, const uint64_t* keys, int count, int first) {
    if (count <= 1) return -1;
    int second = 1 - first;
    if (count == 3) {
        const int early = first == 0 ? 1 : 0;
        const int late = first == 2 ? 1 : 2;
        const bool lateFirst = first == 2 ? keys[late] > keys[early] : keys[late] >= keys[early];
        second = lateFirst ? late : early;
    }
    const Move next = list[second];
    if (count == 3) list[1] = list[3 - first - second];
    list[0] = next;
    return count - 2;
}

// Move-ordering counters [colour][from][to].
// Rows of 160 counters (153 used): the row offset is two instructions.
constexpr int HISTORY_ROW = 160;
inline uint16_t historyTable[2][SQUARE_LIMIT][HISTORY_ROW];

// Clears the counters: at every search start and with every new board
// (initialisation, edit mode).
void ClearHistoryTable();

// Changes of historyTable[colour] so far; a list's keys are stale once the
// count of its side has moved on.
inline uint32_t historyUpdates[2] = {0, 0};

// Credits a quiet move that was best at a node of this depth with 1 << depth
// (depths of 16 and more add 0 modulo 65536; captures are never credited).
inline void AddHistory(const Move& move, int depth) {
    if (move.flags & MOVE_CAPTURE) return;
    if (depth < 0 || depth >= 16) return;
    historyTable[sideToMove][move.from][move.to] =
        static_cast<uint16_t>(historyTable[sideToMove][move.from][move.to] + (1u << depth));
    ++historyUpdates[sideToMove];
}
