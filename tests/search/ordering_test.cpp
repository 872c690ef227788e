// Move ordering: the precedence relation, the lazy heap and the root sort.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "search/ordering.h"
#include "relation_heap.h"
#include "search_fixture.h"

namespace {


// Checks MovePrecedes on hand-made pairs of moves, then uses it to judge two ways of ordering a
// list: picking moves one at a time off the reference heap, and SortRootMoves. Both list tests
// start from PrepareRichPosition, which copies a generated move list and sets up history and
// recapture square. The relation depends on that global state, so it has to be in place before
// ordering starts and stay unchanged until the result is checked.
class Ordering : public SearchTest {
protected:
    // A position with many kinds of moves, some history and a recapture square.
    void PrepareRichPosition(std::vector<Move>& moves);
};

// White: Ke1 Ra1 Nb1 Nf3 Bf1, pawns b7 c7. Black: Kh8 Rd8, pawn e5.
constexpr const char* kOrderingFen = "3r3k/1PP5/8/4p3/8/5N2/8/RN2KB2 w - - 0 1";

// A Move does not hold the moving piece, which is whatever stands on the from square. Captured
// piece and flags are taken as given.
Move M(const char* from, const char* to, PieceCode captured = 0, PieceCode promotion = 0,
       uint8_t flags = 0) {
    return Move{Sq(from), Sq(to), captured, promotion, flags};
}

TEST_F(Ordering, RelationRulesInOrder) {
    Setup(kOrderingFen);
    const Move recapture = M("f3", "e5", PAWN | BLACK, 0, MOVE_CAPTURE);
    const Move queenPush = M("b7", "b8", 0, QUEEN | WHITE, MOVE_PROMOTION);
    const Move takeQueen = M("c7", "d8", ROOK | BLACK, QUEEN | WHITE, MOVE_CAPTURE | MOVE_PROMOTION);
    const Move takeKnight = M("c7", "d8", ROOK | BLACK, KNIGHT | WHITE, MOVE_CAPTURE | MOVE_PROMOTION);
    const Move knightG5 = M("f3", "g5");
    const Move knightC3 = M("b1", "c3");
    const Move bishopC4 = M("f1", "c4");
    const Move rookA2 = M("a1", "a2");

    struct Case {
        const char* name;
        Square lastTo;
        Move a, b;
        uint16_t historyA, historyB;
        bool aFirst, bFirst;
    };
    // A last-move square of 0 stands for no recapture square. The two captures on d8 share mover,
    // squares and captured piece, so once promotion is skipped nothing tells them apart and
    // neither comes first.
    const Case cases[] = {
        {"recapture beats a queen promotion elsewhere", Sq("e5"), recapture, queenPush, 0, 0, true, false},
        {"two recaptures: promotion piece not compared", Sq("d8"), takeQueen, takeKnight, 0, 0, false, false},
        {"no recapture: higher promotion first", Sq("e5"), takeQueen, takeKnight, 0, 0, true, false},
        {"higher captured piece first", 0, recapture, knightG5, 0, 0, true, false},
        {"knight before bishop despite history", 0, knightG5, bishopC4, 0, 1000, true, false},
        {"bishop before rook", 0, bishopC4, rookA2, 0, 0, true, false},
        {"same kind: higher history first", 0, knightG5, knightC3, 2, 8, false, true},
        {"a move never precedes itself", 0, knightG5, knightG5, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        std::memset(historyTable, 0, sizeof historyTable);
        lastMoveTo = c.lastTo;
        historyTable[WHITE][c.a.from][c.a.to] = c.historyA;
        // Moves with the same two squares share one counter, which this write overwrites; such
        // cases therefore give both histories as 0.
        historyTable[WHITE][c.b.from][c.b.to] = c.historyB;
        EXPECT_EQ(MovePrecedes(c.a, c.b), c.aFirst) << c.name;
        EXPECT_EQ(MovePrecedes(c.b, c.a), c.bFirst) << c.name;
    }
}

void Ordering::PrepareRichPosition(std::vector<Move>& moves) {
    ASSERT_TRUE(SetupFromFen("r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQkq - 0 6"));
    BuildEvalTables();
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    ASSERT_GT(count, 20);
    moves.assign(list, list + count);
    FreeMoveList(list);
    std::memset(historyTable, 0, sizeof historyTable);
    // Every third move gets a counter that grows with its index (0, 21, 42, ...); the rest stay at
    // 0, which leaves many ties.
    for (int i = 0; i < count; i += 3) historyTable[WHITE][moves[i].from][moves[i].to] = static_cast<uint16_t>(7 * i);
    // Only the knight on f3 can take on e5 here, so exactly one move counts as a recapture.
    lastMoveTo = Sq("e5");
}

// The selection the searches use: optional build, then one sift per pick.
std::vector<Move> LazySelectionOrder(std::vector<Move> list) {
    const int count = static_cast<int>(list.size());
    // The root is left out because the first pick sifts it anyway: with 10 moves, nodes 4 down to
    // 1 are sifted here. Below 4 moves no other node has a child.
    if (count >= 4)
        for (int i = count / 2 - 1; i >= 1; --i) MoveHeapSiftDown(list.data(), i, count - 1);
    std::vector<Move> order;
    for (int last = count - 1; last >= 0; --last) {
        if (last > 0) MoveHeapSiftDown(list.data(), 0, last);
        order.push_back(list[0]);
        // The last move of the range replaces the one picked, and the range shrinks by one. The
        // next sift repairs the root.
        if (last > 0) list[0] = list[last];
    }
    return order;
}

TEST_F(Ordering, LazyHeapYieldsEveryMoveOnceInPrecedenceOrder) {
    std::vector<Move> moves;
    PrepareRichPosition(moves);
    // Prefixes of every length, so lists under 4 (no build) are covered too.
    for (size_t n = 1; n <= moves.size(); ++n) {
        const std::vector<Move> input(moves.begin(), moves.begin() + static_cast<long>(n));
        const std::vector<Move> order = LazySelectionOrder(input);
        ASSERT_EQ(order.size(), n);
        for (size_t i = 0; i < n; ++i) {
            int seen = 0;
            for (const Move& m : order) seen += SameMove(m, input[i]) ? 1 : 0;
            EXPECT_EQ(seen, 1) << "length " << n;
        }
        // Compares each pick with every later one, not just its neighbour. Tied moves may come out
        // in either order.
        for (size_t i = 0; i + 1 < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                EXPECT_FALSE(MovePrecedes(order[j], order[i])) << "length " << n << " pick " << i;
    }
}

TEST_F(Ordering, RootSortPutsThePreferredMovesFirst) {
    std::vector<Move> moves;
    PrepareRichPosition(moves);
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, moves.size()}) {
        std::vector<Move> list(moves.begin(), moves.begin() + static_cast<long>(n));
        SortRootMoves(list.data(), static_cast<int>(n));
        for (size_t i = 0; i + 1 < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                EXPECT_FALSE(MovePrecedes(list[j], list[i])) << "length " << n;
        // The sort works in place, so a lost or doubled move shows as a count other than 1.
        for (const Move& original : std::vector<Move>(moves.begin(), moves.begin() + static_cast<long>(n))) {
            int seen = 0;
            for (const Move& m : list) seen += SameMove(m, original) ? 1 : 0;
            EXPECT_EQ(seen, 1);
        }
    }
    // The recapture on e5 heads the full list.
    std::vector<Move> list = moves;
    SortRootMoves(list.data(), static_cast<int>(list.size()));
    EXPECT_EQ(list[0].to, Sq("e5"));
}

}  // namespace
