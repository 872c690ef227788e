#include "search/ordering.h"

#include <cstring>

#include "board/board.h"

// The order is stated once, in the keys (MoveOrderKey).
bool MovePrecedes(const Move& a, const Move& b) { return MoveOrderKey(a) > MoveOrderKey(b); }

void ClearHistoryTable() { std::memset(historyTable, 0, sizeof historyTable); }

// Fields from the most to the least significant, each oriented so that the
// preferred value is the larger: recapture (1 bit), promotion piece and
// captured piece (8 bits each, both 0 for a recapture, where the relation
// skips them), 255 minus the moving piece (8 bits), history counter (16
// bits), and 17 bits left 0. The relation's last rule, the captured value
// minus the mover value, never decides between moves that agree on the
// rules above: the mover is the same, and so is the captured piece (one
// field above, or, for two recaptures, whatever stands on the one square
// they go to; an en-passant capture goes to an empty square that no other
// pawn move reaches). So it needs no field.
namespace {

// The moving piece's field of every code, one load away.
struct MoverFields {
    uint64_t field[256];
    constexpr MoverFields() : field() {
        for (int c = 0; c < 256; ++c) field[c] = static_cast<uint64_t>(255 - c) << 33;
    }
};
constexpr MoverFields moverFields{};

}  // namespace

uint64_t MoveOrderKey(const Move& move) {
    const bool recaptures = move.to == lastMoveTo;
    // The captured piece and the promotion as the two bytes they are in the
    // record: captured below, promotion above.
    const uint64_t tactical = static_cast<uint64_t>(move.captured | (move.promotion << 8)) << 41;
    uint64_t key = recaptures ? uint64_t{1} << 57 : tactical;
    key |= moverFields.field[board[move.from]];
    return key | static_cast<uint64_t>(historyTable[sideToMove][move.from][move.to]) << 17;
}

namespace {

// Keys the list (all of it, or its tactical moves alone with 0 for the
// rest) and finds the index of the largest key when one move alone holds
// it; TACTICAL_TIE when several share it, NO_TACTICAL_MOVE when nothing
// was keyed.
template <bool TacticalOnly>
inline int FillKeysFindingTop(const Move* list, int count, uint64_t* keys) {
    const Square recaptureSquare = lastMoveTo;
    uint64_t top = 0;
    int topIndex = NO_TACTICAL_MOVE;
    for (int i = 0; i < count; ++i) {
        const Move& move = list[i];
        uint64_t key = 0;
        if (!TacticalOnly || (move.captured | move.promotion) != 0 || move.to == recaptureSquare) {
            key = MoveOrderKey(move);
            // Most keys are below the top: one test passes them.
            if (key >= top) {
                topIndex = key > top ? i : TACTICAL_TIE;
                top = key;
            }
        }
        keys[i] = key;
    }
    return topIndex;
}

}  // namespace

int FillMoveOrderKeys(const Move* list, int count, uint64_t* keys) { return FillKeysFindingTop<false>(list, count, keys); }

int FillTacticalOrderKeys(const Move* list, int count, uint64_t* keys) {
    return FillKeysFindingTop<true>(list, count, keys);
}

void FillQuietOrderKeys(const Move* list, int count, uint64_t* keys) {
    for (int i = 0; i < count; ++i) {
        if (keys[i] == 0) keys[i] = MoveOrderKey(list[i]);
    }
}

void RefreshHistoryKeys(const Move* list, int count, uint64_t* keys) {
    constexpr uint64_t HISTORY_FIELD = uint64_t{0xFFFF} << 17;
    const uint16_t (*history)[HISTORY_ROW] = historyTable[sideToMove];
    for (int i = 0; i < count; ++i) {
        keys[i] = (keys[i] & ~HISTORY_FIELD) | (static_cast<uint64_t>(history[list[i].from][list[i].to]) << 17);
    }
}

void BuildHeapBelowRoot(Move* list, uint64_t* keys, int count) {
    keys[count] = 0;
    if (count < 4) return;
    // Every node sifted here has a left child: the sift need not test for one.
    const size_t lastParent = static_cast<size_t>(count) / 2 - 1;
    for (size_t i = lastParent; i >= 1; --i) {
        if (2 * i + 1 > static_cast<size_t>(count - 1)) __builtin_unreachable();
        KeyedHeapSiftDown(list, keys, static_cast<int>(i), count - 1);
    }
}

void BuildMoveHeap(Move* list, uint64_t* keys, int count) {
    BuildHeapBelowRoot(list, keys, count);
    if (count > 1) KeyedHeapSiftDown(list, keys, 0, count - 1);
}

// A sift leaves at a node the element that was there when no child root is
// strictly larger, else the larger child root (the left one on equality);
// child roots are the results for the children, from the bottom up.
int FirstHeapPick(const uint64_t* keys, int count) {
    // The short lists of the capture search directly.
    if (count <= 1) return 0;
    if (count == 2) return keys[1] > keys[0] ? 1 : 0;
    if (count == 3) {
        const int child = keys[2] > keys[1] ? 2 : 1;
        return keys[child] > keys[0] ? child : 0;
    }
    const int internal = count / 2;   // nodes 0 .. internal - 1 have children
    const int last = count - 1;
    // The element each node ends with and its key; the choices are made on
    // values (no branch on the keys), the tests on positions are regular.
    uint8_t result[MOVE_BUFFER_SIZE / 2];
    uint64_t resultKey[MOVE_BUFFER_SIZE / 2];
    for (int i = internal - 1; i >= 0; --i) {
        const int left = 2 * i + 1;
        const int right = left + 1;
        int child = left;
        uint64_t childKey;
        if (left < internal) {
            child = result[left];
            childKey = resultKey[left];
        } else {
            childKey = keys[left];
        }
        if (right <= last) {
            int other = right;
            uint64_t otherKey;
            if (right < internal) {
                other = result[right];
                otherKey = resultKey[right];
            } else {
                otherKey = keys[right];
            }
            const uint64_t rightMask = 0 - static_cast<uint64_t>(otherKey > childKey);
            child ^= (child ^ other) & static_cast<int>(rightMask);
            childKey ^= (childKey ^ otherKey) & rightMask;
        }
        const uint64_t own = keys[i];
        const uint64_t upMask = 0 - static_cast<uint64_t>(childKey > own);
        result[i] = static_cast<uint8_t>(i ^ ((i ^ child) & static_cast<int>(upMask)));
        resultKey[i] = own ^ ((own ^ childKey) & upMask);
    }
    return result[0];
}

namespace {

// Heap with the least preferred move on top, for the ascending heap sort.
void RootSiftDown(Move* list, int start, int last) {
    const Move e = list[start];
    int i = start;
    for (;;) {
        int k = 2 * i + 1;
        if (k > last) break;
        if (k < last && MovePrecedes(list[k], list[k + 1])) ++k;
        if (!MovePrecedes(e, list[k])) break;
        list[i] = list[k];
        i = k;
    }
    list[i] = e;
}

}  // namespace

// Heap sort; the build leaves index 0 to the first sort step, which sifts
// it over the whole list.
void SortRootMoves(Move* list, int count) {
    for (int i = count / 2 - 1; i >= 1; --i) RootSiftDown(list, i, count - 1);
    for (int i = count - 1; i >= 1; --i) {
        RootSiftDown(list, 0, i);
        const Move top = list[0];
        list[0] = list[i];
        list[i] = top;
    }
}
