// Fixed-depth searches through AlphaBeta and Quiesce: mate distances, draws,
// table use, the capture search and the guards at the end of the history.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "eval/evaluate.h"
#include "search/quiesce.h"
#include "search/root.h"
#include "search/search_state.h"
#include "search/stand_pat.h"
#include "search_fixture.h"

namespace {

// White mates in two: 1. Rd8+ Rxd8 2. Rxd8#.
constexpr const char* kMateInTwo = "k4r2/pp6/8/8/8/8/3R1PPP/3R2K1 w - - 0 1";
// The same position two plies earlier: 1. Kh1-g1 Kb8-a8 leads to it.
constexpr const char* kBeforeMateInTwo = "1k3r2/pp6/8/8/8/8/3R1PPP/3R3K w - - 0 1";

class AlphaBetaTest : public SearchTest {
protected:
    std::string Coordinates(const PvNode* path) {
        std::string out;
        for (const PvNode* node = path; node != nullptr; node = node->next) {
            if (!out.empty()) out += ' ';
            char text[6];
            FormatCoordinateMove(node->move, text);
            out.append(text, 4);
        }
        return out;
    }

    // Root-like search of one move; also reports the line in coordinates.
    int SearchLine(const Move& move, int depth, std::string& line) {
        startPly = ply;
        stopSearch = 0;
        PvNode* path = NewPathNode();
        SetPathMove(path, move);
        MakeMove(move);
        const int value = -AlphaBeta(depth - 1, -INF_SCORE, INF_SCORE, &path->next);
        UnmakeMove();
        line = Coordinates(path);
        FreePath(path);
        return value;
    }

    // Moves the current position's per-ply state up to ply n, giving the
    // plies below distinct keys; the last irreversible move is at base.
    void ShiftToPly(int n, int base) {
        castlingRights[n] = castlingRights[ply];
        enPassantSquare[n] = enPassantSquare[ply];
        hashKey[n] = hashKey[ply];
        for (int p = 0; p < n; ++p) hashKey[p] = ~hashKey[n] ^ static_cast<uint64_t>(p + 1);
        for (int p = 0; p <= n; ++p) lastIrreversiblePly[p] = static_cast<uint16_t>(base);
        ply = static_cast<uint16_t>(n);
        recordLength = static_cast<uint16_t>(n);
    }
};

TEST_F(AlphaBetaTest, MateAndStalemateScores) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int depth;
        int expected;
        const char* line;   // expected start of the line
    };
    const Case cases[] = {
        {"k7/pp6/8/8/8/8/3R1PPP/6K1 w - - 0 1", "d2", "d8", 1, 9999, "d2d8"},
        {"k7/pp6/8/8/8/8/3R1PPP/6K1 w - - 0 1", "d2", "d8", 3, 9999, "d2d8"},
        {kMateInTwo, "d2", "d8", 3, 9997, "d2d8 f8d8 d1d8"},
        {kMateInTwo, "d2", "d8", 4, 9997, "d2d8 f8d8 d1d8"},
        {kMateInTwo, "d2", "d8", 1, 9997, "d2d8 f8d8 d1d8"},   // the capture search sees it
        {"k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5", "b6", 1, 0, "c5b6"},   // stalemate
        {"k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5", "b6", 3, 0, "c5b6"},
    };
    for (const Case& c : cases) {
        Setup(c.fen);
        ResetTable();
        std::string line;
        EXPECT_EQ(SearchLine(FindMove(c.from, c.to), c.depth, line), c.expected) << c.fen << " depth " << c.depth;
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << line << " at depth " << c.depth;
    }
}

TEST_F(AlphaBetaTest, MatedSideScoresTheDistance) {
    // Black to move after 1. Rd8+: mated two plies later, three from the root.
    Setup(kMateInTwo);
    startPly = ply;
    MakeMove(FindMove("d2", "d8"));
    PvNode* slot = nullptr;
    EXPECT_EQ(AlphaBeta(2, -INF_SCORE, INF_SCORE, &slot), -9997);
    EXPECT_EQ(Coordinates(slot), "f8d8 d1d8");
    FreePath(slot);
    UnmakeMove();
}

TEST_F(AlphaBetaTest, RepetitionSinceTheLastIrreversibleMoveIsADraw) {
    struct Case {
        const char* moves;
        bool draw;
    };
    const Case cases[] = {
        {"g1f3 g8f6 f3g1 f6g8", true},
        {"e2e3 g8f6 g1f3 f6g8 f3g1", true},    // back to the position after e3
        {"g1f3 g8f6 f3g1", false},
        {"g1f3 g8f6 f3g1 f6g8 e2e3", false},   // the pawn move starts afresh
        {"b1c3 b8c6 c3b1 c6b8 b1c3", true},    // same side to move as two plies back
    };
    for (const Case& c : cases) {
        Setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        std::istringstream words(c.moves);
        std::string word;
        while (words >> word) Play(word.substr(0, 2).c_str(), word.substr(2, 2).c_str());
        startPly = static_cast<uint16_t>(ply - 1);
        stopSearch = 0;
        nodeCount = leafCount = interiorCount = 0;
        ttReads = 0;
        PvNode* slot = nullptr;
        const int value = AlphaBeta(2, -INF_SCORE, INF_SCORE, &slot);
        if (c.draw) {
            EXPECT_EQ(value, 0) << c.moves;
            EXPECT_EQ(nodeCount, 1u) << c.moves;
            EXPECT_EQ(leafCount, 1u) << c.moves;
            EXPECT_EQ(ttReads, 0u) << "a drawn node must not probe: " << c.moves;
            EXPECT_EQ(slot, nullptr);
        } else {
            EXPECT_GT(nodeCount, 1u) << c.moves;
            EXPECT_GT(ttReads, 0u) << c.moves;
        }
        FreePath(slot);
    }
}

TEST_F(AlphaBetaTest, FiftyMovesWithoutPawnMoveOrCaptureIsADraw) {
    struct Case {
        int sinceIrreversible;
        int depth;
        bool draw;
    };
    const Case cases[] = {{100, 2, true}, {100, 0, true}, {130, 1, true}, {99, 0, false}};
    for (const Case& c : cases) {
        // Black, a queen down: anything but a draw scores far below 0.
        Setup("4k3/8/8/8/8/8/8/3QK3 b - - 0 1");
        ShiftToPly(200, 200 - c.sinceIrreversible);
        startPly = static_cast<uint16_t>(ply - 1);
        PvNode* slot = nullptr;
        const int value = AlphaBeta(c.depth, -INF_SCORE, INF_SCORE, &slot);
        if (c.draw)
            EXPECT_EQ(value, 0) << c.sinceIrreversible << " plies, depth " << c.depth;
        else
            EXPECT_LT(value, -500) << c.sinceIrreversible << " plies, depth " << c.depth;
        FreePath(slot);
    }
}

TEST_F(AlphaBetaTest, TableEntriesCutOffByDepthAndBound) {
    struct Case {
        const char* name;
        uint8_t flag;
        int storedDepth;
        int storedScore;
        int depth;
        int alpha, beta;
        bool cut;
    };
    const Case cases[] = {
        {"exact, same depth", TT_EXACT, 5, 37, 5, -INF_SCORE, INF_SCORE, true},
        {"exact, node deeper", TT_EXACT, 5, 37, 6, -INF_SCORE, INF_SCORE, false},
        {"upper bound below alpha returns the entry's score", TT_UPPER, 3, -500, 3, -100, 100, true},
        {"upper bound inside the window", TT_UPPER, 3, 50, 3, -100, 100, false},
        {"lower bound above beta", TT_LOWER, 3, 300, 2, -100, 100, true},
        {"lower bound inside the window", TT_LOWER, 3, -50, 3, -100, 100, false},
        {"depth 0 node, any stored depth", TT_EXACT, 0, 11, 0, -INF_SCORE, INF_SCORE, true},
    };
    for (const Case& c : cases) {
        // King and pawn against king; the node is the position after e2-e3.
        Setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
        ResetTable();
        startPly = ply;
        MakeMove(FindMove("e2", "e3"));
        const Move reply = FindMove("e8", "d7");
        TtStore(c.flag, c.storedDepth, c.storedScore, reply, 10, startPly);
        nodeCount = leafCount = interiorCount = 0;
        stopSearch = 0;
        PvNode* slot = nullptr;
        const int value = AlphaBeta(c.depth, c.alpha, c.beta, &slot);
        if (c.cut) {
            EXPECT_EQ(value, c.storedScore) << c.name;
            EXPECT_EQ(nodeCount, 1u) << c.name;
            EXPECT_EQ(leafCount, 1u) << c.name;
            ASSERT_NE(slot, nullptr) << c.name;
            EXPECT_TRUE(SameMove(slot->move, reply)) << c.name;
            EXPECT_EQ(slot->next, nullptr) << c.name;
        } else {
            EXPECT_GT(nodeCount, 1u) << c.name;
        }
        FreePath(slot);
        UnmakeMove();
    }
}

TEST_F(AlphaBetaTest, MateScoresFromTheTableFollowTheRootDistance) {
    // A root search stores the mate in two plies-from-here...
    Setup(kMateInTwo);
    Move best{};
    int16_t score = 0;
    SearchRoot(10, timeBudget, hardTimeLimit, best, score);
    ASSERT_EQ(score, 9997);

    // ...and the same position met two plies from a later root is a mate in
    // five plies from there, straight from the table at a depth that could
    // not see it.
    Setup(kBeforeMateInTwo);
    startPly = ply;
    Play("h1", "g1");
    Play("b8", "a8");
    nodeCount = interiorCount = 0;
    stopSearch = 0;
    PvNode* slot = nullptr;
    EXPECT_EQ(AlphaBeta(1, -INF_SCORE, INF_SCORE, &slot), 9995);
    EXPECT_EQ(interiorCount, 0u) << "expected a table cut-off";
    FreePath(slot);
    slot = nullptr;
    // Searched deeper than the entry, the children's converted entries agree.
    EXPECT_EQ(AlphaBeta(3, -INF_SCORE, INF_SCORE, &slot), 9995);
    FreePath(slot);
    UnmakeMove();
    UnmakeMove();
}

TEST_F(AlphaBetaTest, RefusedTableMoveIsIgnoredAndOnlyReportedWithStatistics) {
    for (int stats : {0, 1}) {
        Setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
        ResetTable();
        startPly = ply;
        MakeMove(FindMove("e2", "e3"));
        // A move of a piece that is not there: fails the table-move test.
        const Move bogus{Sq("a8"), Sq("a7"), 0, 0, 0};
        TtStore(TT_EXACT, 5, 123, bogus, 10, startPly);
        showHashStats = stats;
        illegalTtMoves = 0;
        nodeCount = interiorCount = 0;
        PvNode* slot = nullptr;
        std::string out;
        int value;
        {
            StdoutCapture capture;
            value = AlphaBeta(2, -INF_SCORE, INF_SCORE, &slot);
            out = capture.Take();
        }
        EXPECT_NE(value, 123) << "the entry must count as a miss";
        EXPECT_GT(interiorCount, 0u);
        EXPECT_EQ(illegalTtMoves, 1u);
        if (stats) {
            EXPECT_NE(out.find("Illegal move: "), std::string::npos) << out;
            EXPECT_NE(out.find("Error (Illegal move): "), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
        FreePath(slot);
        UnmakeMove();
    }
}

TEST_F(AlphaBetaTest, CaptureSearchTakesOnlyWinningCaptures) {
    struct Case {
        const char* fen;
        bool gains;
        const char* capture;
    };
    const Case cases[] = {
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", false, ""},      // Qxd5 exd5 loses the queen
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", true, "d1d5"},     // the pawn hangs
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false, ""},          // nothing to take
    };
    for (const Case& c : cases) {
        Setup(c.fen);
        startPly = ply;
        const int stand = Evaluate(-1, 0, 0, 0);
        PvNode* slot = nullptr;
        const TtResult none{};
        const int value = Quiesce(-INF_SCORE, INF_SCORE, &slot, &none);
        if (c.gains) {
            EXPECT_GT(value, stand) << c.fen;
            EXPECT_EQ(Coordinates(slot).rfind(c.capture, 0), 0u) << Coordinates(slot);
        } else {
            EXPECT_EQ(value, stand) << c.fen;
            EXPECT_EQ(slot, nullptr) << c.fen;
        }
        FreePath(slot);
    }
}

TEST_F(AlphaBetaTest, HorizonLineIsMarked) {
    // 1. Qxd5 at the root, then the capture search finds Rxd5: the reply
    // line starts with a dot.
    Setup("3rk3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
    startPly = ply;
    PvNode* path = NewPathNode();
    const Move root = FindMove("d1", "d5");
    SetPathMove(path, root);
    MakeMove(root);
    AlphaBeta(0, -INF_SCORE, INF_SCORE, &path->next);
    UnmakeMove();
    ASSERT_NE(path->next, nullptr);
    EXPECT_EQ(PathText(path->next)[0], '.') << PathText(path->next);
    EXPECT_EQ(Coordinates(path->next), "d8d5");
    FreePath(path);
}

TEST_F(AlphaBetaTest, GuardsAtTheEndOfTheHistory) {
    // A hanging queen: the capture search takes it unless it must stand pat.
    const char* fen = "4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1";
    struct Case {
        int ply;
        int depth;
        bool capturesSearched;
        bool interior;
    };
    const Case cases[] = {
        {HISTORY_PLIES - 400, 2, true, true},
        {HISTORY_PLIES - 200, 2, true, false},   // treated as a horizon node
        {HISTORY_PLIES - 8, 0, false, false},    // stand-pat without generating
    };
    for (const Case& c : cases) {
        Setup(fen);
        ResetTable();
        ShiftToPly(c.ply, c.ply);
        startPly = static_cast<uint16_t>(ply - 1);
        const int stand = Evaluate(-1, 0, 0, 0);
        nodeCount = interiorCount = 0;
        ttWrites = 0;
        PvNode* slot = nullptr;
        const int value = AlphaBeta(c.depth, -INF_SCORE, INF_SCORE, &slot);
        EXPECT_EQ(ply, c.ply);
        if (c.capturesSearched)
            EXPECT_GT(value, stand + 500) << "ply " << c.ply;
        else
            EXPECT_EQ(value, stand) << "ply " << c.ply;
        EXPECT_EQ(ttWrites > 0, c.interior) << "ply " << c.ply;
        FreePath(slot);
    }
}


TEST_F(AlphaBetaTest, BigAllCreditsTheEntrysSubtree) {
    Setup("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    ResetTable();
    keepMethod = KEEP_BIGALL;
    startPly = ply;
    MakeMove(FindMove("e2", "e3"));
    TtStore(TT_EXACT, 4, 25, FindMove("e8", "d7"), 1000, startPly);
    nodeCount = virtualNodeCount = leafCount = 0;
    stopSearch = 0;
    PvNode* slot = nullptr;
    EXPECT_EQ(AlphaBeta(3, -INF_SCORE, INF_SCORE, &slot), 25);
    EXPECT_EQ(virtualNodeCount, 1000u);
    EXPECT_EQ(nodeCount, 1001u) << "the credit plus the cut-off node itself";
    EXPECT_EQ(leafCount, 1u);
    FreePath(slot);
    UnmakeMove();
}

TEST_F(AlphaBetaTest, TraceLinesOfATracedNode) {
    Setup("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
    ResetTable();
    traceDepth = 1;   // the node one ply below the root
    std::string out;
    int value;
    {
        StdoutCapture capture;
        std::string line;
        value = SearchLine(FindMove("e1", "e2"), 2, line);
        out = capture.Take();
    }
    traceDepth = 0;
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"re(  1\. +e1-e2 *)re"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"re(\d+ \(-16000, 16000\), \([0-9a-f]+, [0-9a-f]+\))re")))
        << lines[1];
    const std::string stored = "(val:" + std::to_string(-value) + ", depth:1, flag:1)";
    EXPECT_EQ(lines[2].rfind("To table: ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(stored), std::string::npos) << lines[2];
}

}  // namespace
