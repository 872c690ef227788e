// The capture search's stand-pat value (search/stand_pat.h): mate and
// stalemate, the table entry's bound and node credit, the static score, and
// the legal-move test of eval it relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "eval/evaluate.h"
#include "eval/setup.h"
#include "eval/values.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/search_state.h"
#include "search/stand_pat.h"
#include "support/capture_output.h"
#include "support/squares.h"
#include "support/suite_positions.h"

namespace {

// Gives each test fresh position and search state, default settings and startPly 0, so a mate
// found on the position just set up scores exactly -10000. Tests call Setup first and then, where
// the static score matters, SetLead, which needs the side to move that Setup establishes.
class Evaluation : public testing::Test {
protected:
    void SetUp() override {
        ResetPositionState();
        ResetSearchState();
        RestoreSettingDefaults();
        Quietly([] { SetUpTablesForTools(4711); });
        // Under this method a table entry's node count is not credited, so the counters show such
        // credit only after a test switches to KEEP_BIGALL.
        keepMethod = KEEP_BIG1;
        startPly = 0;
        nodeCount = virtualNodeCount = 0;
    }
    void TearDown() override {
        // Some tests allocate a table and change the keep method; both are undone here so that
        // nothing carries over into the next test.
        ReleaseTranspositionTable();
        requestedTtBits = 0;
        keepMethod = KEEP_NEW;
        ResetPositionState();
        ResetSearchState();
        RestoreSettingDefaults();
    }
    // The result is carried out of the lambda so that the assertion runs after the capture has
    // ended. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    static void Setup(const char* fen) {
        bool ok = false;
        Quietly([&] { ok = SetupFromFen(fen); });
        ASSERT_TRUE(ok) << fen;
    }
    // Sets the running sums so that the side to move leads by lead.
    static void SetLead(int lead) {
        // Only the sums change, not the pieces on the board, so they no longer match the position.
        // A lead of -45 gives 3155 against 3200. Both piece-square sums are zeroed so that
        // material alone decides the static score.
        const Colour us = sideToMove;
        material[us] = 3200 + lead;
        material[Opponent(us)] = 3200;
        pieceSquareSum[WHITE] = pieceSquareSum[BLACK] = 0;
    }
};

}  // namespace

TEST_F(Evaluation, MateAndStalemateRecognition) {
    struct Case {
        const char* name;
        const char* fen;
        // -10000 is mate, -16000 is in check with a legal reply, and 0 is stalemate. The value 1
        // is no score but a marker for a quiet position that still has a move.
        int expected;  // at distance 0 from the root
    };
    const Case cases[] = {
        {"double check, no king move", "4r2k/8/8/8/8/3n4/3P1P2/3QKB2 w - - 0 1", -10000},
        {"double check, king steps aside", "4r2k/8/8/8/8/3n4/8/4K3 w - - 0 1", -16000},
        {"back-rank mate", "6rk/8/8/8/8/8/5PPP/r5K1 w - - 0 1", -10000},
        {"single check, blocked by a bishop", "6rk/8/8/8/8/8/4BPPP/r5K1 w - - 0 1", -16000},
        {"single check, rook taken by a knight", "6rk/8/8/8/8/1N6/5PPP/r5K1 w - - 0 1", -16000},
        {"stalemate, queen up", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},
        {"file-pinned pawn can push", "k5rr/8/8/8/8/8/7P/7K w - - 0 1", 1},
        {"pawn blocked, king boxed in", "k5rr/8/8/8/8/7p/7P/7K w - - 0 1", 0},
        {"diagonally pinned pawn may not take off the line", "b6k/8/8/8/8/7p/4n1P1/5n1K w - - 0 1", 0},
        {"diagonally pinned pawn takes its pinner", "7k/8/8/8/8/5b1p/4n1P1/5n1K w - - 0 1", 1},
        {"pinned knight has no move", "k5rr/8/8/8/8/8/7N/7K w - - 0 1", 0},
        {"only move is en passant", "8/8/4p3/3pP3/8/1kn5/8/K7 w - d6 0 1", 1},
        {"en passant would open the king's rank", "8/1k6/4p3/K2pP2r/8/2n5/8/1r6 w - d6 0 1", 0},
        {"same position without the right to take", "8/8/4p3/3pP3/8/1kn5/8/K7 w - - 0 1", 0},
        {"pawn check answered en passant", "7k/8/4p3/3pP3/4K3/8/2n5/3r1r2 w - d6 0 1", -16000},
        {"same pawn check, no double step", "7k/8/4p3/3pP3/4K3/8/2n5/3r1r2 w - - 0 1", -10000},
        {"black mated", "rnbqkbnr/ppppp2p/8/5ppQ/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 3", -10000},
    };
    for (const Case& c : cases) {
        Setup(c.fen);
        // Depth -1 means that there is no table entry, so the other three arguments play no part
        // and the result comes from the position alone.
        const int score = Evaluate(-1, 0, 0, 0);
        Move buffer[MOVE_BUFFER_SIZE];
        const int legal = GenerateLegalIntoBuffer(buffer);
        if (c.expected == 1) {
            // Not mate, not stalemate, not in check: a plain material score.
            EXPECT_GT(legal, 0) << c.name;
            EXPECT_NE(score, 0) << c.name;
            // The static score is held within -9899 to 9899, so anything outside these limits
            // would be a mate or in-check result.
            EXPECT_GT(score, -9900) << c.name;
            EXPECT_LT(score, 9900) << c.name;
        } else {
            EXPECT_EQ(score, c.expected) << c.name;
            // Mate and stalemate both require an empty legal list, and only the in-check value
            // requires a non-empty one. This checks the expected value in the case against the
            // generator, independently of Evaluate.
            EXPECT_EQ(legal > 0, c.expected == -16000) << c.name << ": generator disagrees with the case";
        }
    }
}

TEST_F(Evaluation, MateScoreCountsTheDistanceFromTheRoot) {
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // These moves are built by hand rather than taken from the generator, so the two double pushes
    // must carry their flag themselves.
    MakeMove(Move{Sq("f2"), Sq("f3"), 0, 0, 0});
    MakeMove(Move{Sq("e7"), Sq("e5"), 0, 0, MOVE_DOUBLE_PUSH});
    MakeMove(Move{Sq("g2"), Sq("g4"), 0, 0, MOVE_DOUBLE_PUSH});
    MakeMove(Move{Sq("d8"), Sq("h4"), 0, 0, 0});
    ASSERT_EQ(ply, 4);
    struct Case {
        uint16_t root;
        int expected;
    };
    for (const Case& c : {Case{1, -9997}, Case{3, -9999}, Case{4, -10000}, Case{0, -9996}}) {
        // Moving the root changes the distance without touching the position. The score is ply -
        // startPly - 10000: with ply 4 and root 1 that is 3 - 10000 = -9997, so a nearer mate
        // scores lower for the mated side.
        startPly = c.root;
        // A table entry never changes a mate.
        EXPECT_EQ(Evaluate(2, 500, TT_EXACT, 10), c.expected) << "root " << c.root;
    }
}

TEST_F(Evaluation, InCheckIgnoresMaterialAndTableEntry) {
    Setup("4k3/8/8/8/8/8/4r3/Q3K3 w - - 0 1");
    // The king can take the rook on e2, so this is check but not mate. Neither a large lead either
    // way nor an exact or lower-bound entry may replace the fixed in-check value.
    for (int lead : {-5000, 0, 5000}) {
        SetLead(lead);
        EXPECT_EQ(Evaluate(-1, 0, 0, 0), -16000);
        EXPECT_EQ(Evaluate(3, 250, TT_EXACT, 9), -16000);
        EXPECT_EQ(Evaluate(3, 250, TT_LOWER, 9), -16000);
    }
    // The analysis of this position is left in place for the capture generator.
    EXPECT_EQ(checkCount, 1);
    EXPECT_EQ(checkers[0].square, Sq("e2"));
}

TEST_F(Evaluation, TableEntryBoundsTheScore) {
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    struct Case {
        const char* name;
        // The score starts as the lead. An upper bound can only lower it (80 with bound 50 gives
        // 50), a lower bound can only raise it (30 with bound 50 gives 50), and an exact entry
        // replaces it even at depth 0. A negative depth or an empty flag leaves it alone.
        int lead, depth, entryScore;
        uint8_t flag;
        int expected;
    };
    const Case cases[] = {
        {"upper bound lowers", 80, 3, 50, TT_UPPER, 50},
        {"upper bound above keeps", 80, 3, 100, TT_UPPER, 80},
        {"lower bound raises", 30, 3, 50, TT_LOWER, 50},
        {"lower bound below keeps", 30, 3, 20, TT_LOWER, 30},
        {"exact replaces", 30, 0, -300, TT_EXACT, -300},
        {"exact mate score passes", 30, 7, 9990, TT_EXACT, 9990},
        {"empty flag keeps", 30, 3, 500, TT_EMPTY, 30},
        {"no entry", 30, -1, 500, TT_EXACT, 30},
        {"black lead", -45, 3, -100, TT_UPPER, -100},
    };
    for (const Case& c : cases) {
        SetLead(c.lead);
        EXPECT_EQ(Evaluate(c.depth, c.entryScore, c.flag, 77), c.expected) << c.name;
    }
}

TEST_F(Evaluation, StaticScoreIsTruncatedThenKeptOutOfTheMateRange) {
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    struct Case {
        // Own means Black here, the side to move. The first case is (3300 + 12) - (3200 - 7) =
        // 119. Truncation to a signed 16-bit value comes before the limit, so a lead of 40000
        // becomes -25536 and then -9899, not 9899.
        int32_t ownMaterial, ownTable, otherMaterial, otherTable;
        int expected;
    };
    const Case cases[] = {
        {3300, 12, 3200, -7, 119},
        {3200 + 9899, 0, 3200, 0, 9899},
        {3200 + 9900, 0, 3200, 0, 9899},
        {3200, 0, 3200 + 9899, 0, -9899},
        {3200, 0, 3200 + 9900, 0, -9899},
        {3200, 0, 3200 + 12000, 0, -9899},
        {3200 + 65536 + 25, 0, 3200, 0, 25},          // the low 16 bits only
        {3200 + 32768 + 100, 0, 3200, 0, -9899},      // wraps to -32668
        {3200 + 40000, 0, 3200, 0, -9899},            // wraps to -25536
    };
    for (const Case& c : cases) {
        material[BLACK] = c.ownMaterial;
        pieceSquareSum[BLACK] = static_cast<int16_t>(c.ownTable);
        material[WHITE] = c.otherMaterial;
        pieceSquareSum[WHITE] = static_cast<int16_t>(c.otherTable);
        EXPECT_EQ(Evaluate(-1, 0, 0, 0), c.expected) << c.ownMaterial;
    }
    // The bound application afterwards is unchanged.
    material[BLACK] = 3200 + 20000;
    material[WHITE] = 3200;
    EXPECT_EQ(Evaluate(1, 9950, TT_LOWER, 0), 9950);
}

TEST_F(Evaluation, BigAllCreditsTheEntrysNodes) {
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    SetLead(0);
    keepMethod = KEEP_BIGALL;
    Evaluate(4, 10, TT_UPPER, 1234);
    // An empty flag leaves the score alone but its nodes are still credited, which makes 1234 +
    // 1000 = 2234 in both counters.
    Evaluate(4, 10, TT_EMPTY, 1000);
    EXPECT_EQ(nodeCount, 2234u);
    EXPECT_EQ(virtualNodeCount, 2234u);
    Evaluate(-1, 10, TT_UPPER, 1234);  // no entry
    keepMethod = KEEP_BIG1;
    Evaluate(4, 10, TT_UPPER, 1234);
    EXPECT_EQ(nodeCount, 2234u);
    EXPECT_EQ(virtualNodeCount, 2234u);

    // An in-check result returns before the credit.
    keepMethod = KEEP_BIGALL;
    // Setting up a new position leaves the node counters as they were, so the total must still be
    // 2234 after the in-check call.
    Setup("4k3/8/8/8/8/8/4r3/Q3K3 w - - 0 1");
    Evaluate(4, 10, TT_UPPER, 1234);
    EXPECT_EQ(nodeCount, 2234u);
}

TEST_F(Evaluation, ProbesTheTableItselfWhenAsked) {
    // The size must be requested before the table is initialised, since the fixture itself does
    // not create one.
    requestedTtBits = 10;
    Quietly(InitTableFromSettings);
    Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    SetLead(40);
    ttReads = ttHits = 0;
    // Depth -2 makes Evaluate look the position up itself, unlike -1, which means that no entry
    // exists.
    EXPECT_EQ(Evaluate(-2, 0, 0, 0), 40);  // miss
    EXPECT_EQ(ttReads, 1u);
    TtStore(TT_EXACT, 2, 123, Move{Sq("g1"), Sq("f3"), 0, 0, 0}, 55, startPly);
    EXPECT_EQ(Evaluate(-2, 0, 0, 0), 123);
    EXPECT_EQ(ttHits, 1u);
    // This replaces the exact entry of the same position. The bound of 10 lies below the static
    // 40, so the score returns to 40 while the hit is still counted; had the exact entry survived,
    // the result would be 123.
    TtStore(TT_LOWER, 2, 10, Move{}, 55, startPly);
    EXPECT_EQ(Evaluate(-2, 0, 0, 0), 40);
    EXPECT_EQ(ttHits, 2u);

    // The probe counts even when the position is in check.
    Setup("4k3/8/8/8/8/8/4r3/Q3K3 w - - 0 1");
    TtStore(TT_EXACT, 2, 123, Move{}, 55, startPly);
    EXPECT_EQ(Evaluate(-2, 0, 0, 0), -16000);
    EXPECT_EQ(ttHits, 3u);
}

namespace {

// Walks every position up to the given depth and checks the legal-move test
// against the generator, and the evaluation's mate and stalemate results.
void CrossCheck(int depth, const std::string& fen, int& nodes, int& terminal) {
    ++nodes;
    // Each recursion level has its own buffer, because the loop below keeps reading its list while
    // deeper levels generate theirs.
    Move moves[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(moves);
    const int score = Evaluate(-1, 0, 0, 0);
    const bool has = HasLegalMove();
    ASSERT_EQ(has, count > 0) << fen << " after " << ply << " plies";
    if (count == 0) {
        ++terminal;
        // Since startPly is 0 and ply counts from the set-up position, a mate two plies into the
        // walk must score -9998. Without a check the same empty list is stalemate and must score
        // 0.
        ASSERT_EQ(score, checkCount > 0 ? static_cast<int>(ply) - 10000 : 0) << fen;
        return;
    }
    if (checkCount > 0) {
        ASSERT_EQ(score, -16000) << fen;
    }
    // Leaves are tested too, because the depth limit is applied only after all the checks above.
    if (depth == 0) return;
    for (int i = 0; i < count; ++i) {
        MakeMove(moves[i]);
        CrossCheck(depth - 1, fen, nodes, terminal);
        // The move is taken back before the failure test, so the position is restored on the way
        // out as well. A fatal assertion ends only the call it occurs in, so each level has to
        // stop its own loop.
        UnmakeMove();
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace

TEST_F(Evaluation, LegalMoveTestAgreesWithTheGenerator) {
    struct Suite {
        const char* file;
        int depth;
    };
    int nodes = 0;
    int terminal = 0;
    for (const Suite& suite : {Suite{"perft-tricky.epd", 3}, Suite{"perftsuite.epd", 2}, Suite{"wac.epd", 2},
                               Suite{"bk.epd", 2}}) {
        const std::vector<std::string> fens = ReadSuiteFens(suite.file);
        // An empty list would skip the loop below and let the suite pass without testing a single
        // position.
        ASSERT_FALSE(fens.empty()) << suite.file;
        for (const std::string& fen : fens) {
            Setup(fen.c_str());
            CrossCheck(suite.depth, fen, nodes, terminal);
            // A fatal failure inside Setup or CrossCheck returns only from that function, so the
            // test must stop itself here.
            if (HasFatalFailure()) return;
        }
    }
    // The walk must have met mates and stalemates to mean anything.
    EXPECT_GT(terminal, 10) << nodes << " positions";
}
