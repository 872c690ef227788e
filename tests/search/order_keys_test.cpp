// Order keys against the precedence relation they stand for, and the keyed
// heap against the heap over the relation.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "search/ordering.h"
#include "relation_heap.h"
#include "search_fixture.h"
#include "support/suite_positions.h"

namespace {

using OrderKeys = SearchTest;

// The precedence relation rule by rule, as the engine states it: the first
// rule that tells the moves apart decides: recapture on the square of the
// last move, promotion piece, captured piece (both skipped when both moves
// recapture), lower moving piece, history counter, then captured value
// minus mover value.
bool ReferencePrecedes(const Move& a, const Move& b) {
    const bool aRecaptures = a.to == lastMoveTo;
    const bool bRecaptures = b.to == lastMoveTo;
    if (aRecaptures != bRecaptures) return aRecaptures;
    if (!aRecaptures) {
        if (a.promotion != b.promotion) return a.promotion > b.promotion;
        if (a.captured != b.captured) return a.captured > b.captured;
    }
    const PieceCode aMover = board[a.from];
    const PieceCode bMover = board[b.from];
    if (aMover != bMover) return aMover < bMover;
    const uint16_t aHistory = historyTable[sideToMove][a.from][a.to];
    const uint16_t bHistory = historyTable[sideToMove][b.from][b.to];
    if (aHistory != bHistory) return aHistory > bHistory;
    const int aGain = static_cast<int>(pieceValue[a.captured & 127]) - static_cast<int>(pieceValue[aMover & 127]);
    const int bGain = static_cast<int>(pieceValue[b.captured & 127]) - static_cast<int>(pieceValue[bMover & 127]);
    return aGain > bGain;
}

// Random history counters (many equal, some at the extremes) for both sides.
void ScrambleHistory(std::mt19937& random) {
    std::memset(historyTable, 0, sizeof historyTable);
    std::uniform_int_distribution<int> square(0, SQUARE_LIMIT - 1);
    std::uniform_int_distribution<int> value(0, 6);
    const uint16_t values[7] = {0, 1, 2, 64, 1024, 32768, 65535};
    for (int i = 0; i < 4000; ++i) {
        historyTable[i & 1][square(random)][square(random)] = values[value(random)];
    }
}

// Both lists of a position (all moves, captures) with the last move's
// square set to the destination of one of them, so that recaptures occur.
std::vector<Move> Candidates(std::mt19937& random) {
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    std::vector<Move> moves(list, list + count);
    if (count > 0) FreeMoveList(list);
    GenerateCaptures(list, count);
    moves.insert(moves.end(), list, list + count);
    if (count > 0) FreeMoveList(list);
    if (!moves.empty()) lastMoveTo = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(random)].to;
    return moves;
}

TEST_F(OrderKeys, KeysOrderEveryPairAsTheRelationDoes) {
    std::mt19937 random(3);
    long pairs = 0;
    for (const std::string& fen : PerftSuiteFens()) {
        Setup(fen.c_str());
        RandomWalks(random, 1, 12, [&]() {
            ScrambleHistory(random);
            const std::vector<Move> moves = Candidates(random);
            for (const Move& a : moves) {
                for (const Move& b : moves) {
                    ++pairs;
                    if (ReferencePrecedes(a, b) != (MoveOrderKey(a) > MoveOrderKey(b))) {
                        ADD_FAILURE() << fen << ": " << a.from << "-" << a.to << " against " << b.from << "-" << b.to;
                        return false;
                    }
                }
            }
            return true;
        });
        if (HasFailure()) return;
    }
    EXPECT_GT(pairs, 100000);
}

// The searches' selection (heap build, then one sift per pick) gives the
// same sequence over keys as over the relation, ties included.
TEST_F(OrderKeys, KeyedSelectionPicksTheSameSequence) {
    std::mt19937 random(5);
    for (const std::string& fen : PerftSuiteFens()) {
        Setup(fen.c_str());
        ScrambleHistory(random);
        std::vector<Move> plain = Candidates(random);
        const int count = static_cast<int>(plain.size());
        if (count == 0) continue;
        std::vector<Move> keyed = plain;
        std::vector<uint64_t> keys(plain.size() + 1);   // and the 0 past the end
        FillMoveOrderKeys(keyed.data(), count, keys.data());
        if (count >= 4) {
            for (int i = count / 2 - 1; i >= 1; --i) MoveHeapSiftDown(plain.data(), i, count - 1);
        }
        BuildHeapBelowRoot(keyed.data(), keys.data(), count);
        // New history counters: refreshing the keys gives the keys anew.
        ScrambleHistory(random);
        std::vector<uint64_t> fresh(plain.size() + 1);
        FillMoveOrderKeys(keyed.data(), count, fresh.data());
        RefreshHistoryKeys(keyed.data(), count, keys.data());
        ASSERT_EQ(keys, fresh) << fen;
        for (int last = count - 1; last >= 0; --last) {
            if (last > 0) {
                MoveHeapSiftDown(plain.data(), 0, last);
                KeyedHeapSiftDown(keyed.data(), keys.data(), 0, last);
            }
            ASSERT_TRUE(SameMove(plain[0], keyed[0])) << fen << " pick " << count - 1 - last;
            EXPECT_EQ(keys[0], MoveOrderKey(keyed[0]));
            plain[0] = plain[last];
            DropHeapTop(keyed.data(), keys.data(), last);
        }
    }
}

// The first pick worked out without the heap is the move the heap puts on
// top, for lists of every length and keys with many ties.
TEST_F(OrderKeys, FirstPickIsTheTopOfTheBuiltHeap) {
    std::mt19937 random(8);
    for (int count = 1; count <= 80; ++count) {
        for (int trial = 0; trial < 50; ++trial) {
            std::vector<Move> list(static_cast<size_t>(count));
            std::vector<uint64_t> keys(static_cast<size_t>(count) + 1);
            const int spread = 1 + trial % 5;   // few distinct values: ties
            for (int i = 0; i < count; ++i) {
                list[i] = Move{static_cast<Square>(i), 0, 0, 0, 0};
                keys[i] = 1 + std::uniform_int_distribution<int>(0, spread)(random);
            }
            const int pick = FirstHeapPick(keys.data(), count);
            BuildMoveHeap(list.data(), keys.data(), count);
            ASSERT_EQ(list[0].from, pick) << count << " moves, trial " << trial;
        }
    }
}

// The heap's sift leans on the 0 past the end instead of testing for a
// right child: it takes the same sequence as a sift that tests, for lists
// of every length, keys with many ties (0 among them) and keys changed in
// the middle of the picks, as history refreshes change them (the heap then
// no longer holds).
void BoundedSiftDown(std::vector<int>& ids, std::vector<uint64_t>& keys, int start, int last) {
    const int e = ids[start];
    const uint64_t ek = keys[start];
    int i = start;
    for (;;) {
        int k = 2 * i + 1;
        if (k > last) break;
        if (k < last && keys[k + 1] > keys[k]) ++k;
        if (keys[k] <= ek) break;
        ids[i] = ids[k];
        keys[i] = keys[k];
        i = k;
    }
    ids[i] = e;
    keys[i] = ek;
}

TEST_F(OrderKeys, SiftTakesTheSequenceOfASiftTestingForTheRightChild) {
    std::mt19937 random(13);
    for (int count = 1; count <= 90; ++count) {
        for (int trial = 0; trial < 40; ++trial) {
            const int spread = trial % 6;   // few distinct values: ties
            auto key = [&]() { return static_cast<uint64_t>(std::uniform_int_distribution<int>(0, spread)(random)); };
            std::vector<Move> list(static_cast<size_t>(count));
            std::vector<uint64_t> keys(static_cast<size_t>(count) + 1, 7);
            std::vector<int> ids(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                list[i] = Move{static_cast<Square>(i), 0, 0, 0, 0};
                ids[i] = i;
                keys[i] = key();
            }
            std::vector<uint64_t> boundedKeys(keys.begin(), keys.end() - 1);
            BuildMoveHeap(list.data(), keys.data(), count);
            for (int i = count / 2 - 1; i >= 0; --i) BoundedSiftDown(ids, boundedKeys, i, count - 1);
            for (int last = count - 1; last >= 0; --last) {
                if (trial % 2 == 1 && random() % 4 == 0) {
                    // Same new keys for the same moves in both.
                    std::vector<uint64_t> fresh(static_cast<size_t>(count));
                    for (uint64_t& k : fresh) k = key();
                    for (int i = 0; i <= last; ++i) {
                        keys[i] = fresh[list[i].from];
                        boundedKeys[i] = fresh[ids[i]];
                    }
                }
                if (last > 0) {
                    KeyedHeapSiftDown(list.data(), keys.data(), 0, last);
                    BoundedSiftDown(ids, boundedKeys, 0, last);
                }
                ASSERT_EQ(list[0].from, ids[0]) << count << " moves, trial " << trial << ", pick " << count - 1 - last;
                DropHeapTop(list.data(), keys.data(), last);
                ids[0] = ids[last];
                boundedKeys[0] = boundedKeys[last];
            }
        }
    }
}

// A list of two or three laid out without the heap is taken in the heap's
// order (first pick taken, heap built without it, one sift per pick), for
// every pattern of keys out of three values: ties of every kind.
TEST_F(OrderKeys, ShortListsAreTakenInTheHeapsOrder) {
    for (int count = 1; count <= 3; ++count) {
        int patterns = 1;
        for (int i = 0; i < count; ++i) patterns *= 3;
        for (int pattern = 0; pattern < patterns; ++pattern) {
            uint64_t keys[3] = {};
            Move heap[3];
            for (int i = 0, rest = pattern; i < count; ++i, rest /= 3) {
                keys[i] = 1 + static_cast<uint64_t>(rest % 3);
                heap[i] = Move{static_cast<Square>(i), 0, 0, 0, 0};
            }
            const int first = FirstHeapPick(keys, count);
            Move laid[3] = {heap[0], heap[1], heap[2]};
            std::vector<int> shortcut = {first};
            for (int last = ShortListWithoutFirstPick(laid, keys, count, first); last >= 0; --last) {
                shortcut.push_back(laid[0].from);
                laid[0] = laid[last];
            }
            std::vector<int> sifted = {first};
            uint64_t heapKeys[4] = {keys[0], keys[1], keys[2], 0};
            for (int last = HeapWithoutFirstPick(heap, heapKeys, count); last >= 0; --last) {
                if (last > 0) KeyedHeapSiftDown(heap, heapKeys, 0, last);
                sifted.push_back(heap[0].from);
                DropHeapTop(heap, heapKeys, last);
            }
            EXPECT_EQ(shortcut, sifted) << "keys " << keys[0] << " " << keys[1] << " " << keys[2];
        }
    }
}

// The shortcuts to the first pick: a largest key held by one move alone
// is the pick; keying only the captures, promotions and recaptures (the
// rest left 0) gives the same pick whenever there is one of them, and
// filling in the rest afterwards gives the keys of the whole list.
TEST_F(OrderKeys, ShortcutsFindTheSameFirstPick) {
    std::mt19937 random(11);
    long uniqueTops = 0;
    long tacticalLists = 0;
    for (const std::string& fen : PerftSuiteFens()) {
        Setup(fen.c_str());
        RandomWalks(random, 1, 12, [&]() {
            ScrambleHistory(random);
            Move* generated = nullptr;
            int count = 0;
            GenerateMoves(generated, count);
            if (count == 0) return true;
            std::vector<Move> list(generated, generated + count);
            FreeMoveList(generated);
            // A recapture square half of the time, else none.
            lastMoveTo = (random() & 1) ? list[random() % list.size()].to : 0;
            std::vector<uint64_t> keys(list.size());
            const int top = FillMoveOrderKeys(list.data(), count, keys.data());
            const int pick = FirstHeapPick(keys.data(), count);
            if (top >= 0) {
                ++uniqueTops;
                EXPECT_EQ(top, pick) << fen;
            }
            std::vector<uint64_t> partial(list.size(), 1);
            const int tacticalTop = FillTacticalOrderKeys(list.data(), count, partial.data());
            if (tacticalTop == NO_TACTICAL_MOVE) {
                for (const uint64_t key : partial) EXPECT_EQ(key, 0u) << fen;
            } else {
                ++tacticalLists;
                const int shortcut = tacticalTop >= 0 ? tacticalTop : FirstHeapPick(partial.data(), count);
                EXPECT_EQ(shortcut, pick) << fen;
            }
            FillQuietOrderKeys(list.data(), count, partial.data());
            EXPECT_EQ(partial, keys) << fen;
            return !HasFailure();
        });
        if (HasFailure()) return;
    }
    EXPECT_GT(uniqueTops, 100);
    EXPECT_GT(tacticalLists, 100);
}

}  // namespace
