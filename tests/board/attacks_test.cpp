#include "board/movegen.h"
#include "board_fixture.h"

namespace {

using AttackTest = BoardTest;

struct CheckCase {
    const char* fen;
    int checks;
    std::vector<std::pair<std::string, int>> checkers;   // square, direction
    std::vector<std::pair<std::string, int>> pins;       // square, direction
};

TEST_F(AttackTest, AnalyseChecksFindsCheckersAndPins) {
    const CheckCase cases[] = {
        // Bishop d2 pinned by the bishop on b4.
        {"4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", 0, {}, {{"d2", 15}}},
        // Knight e2 pinned by a rook or queen on the file; a bishop there pins nothing.
        {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", 0, {}, {{"e2", 16}}},
        {"4q1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", 0, {}, {{"e2", 16}}},
        {"4b1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", 0, {}, {{"e2", 0}}},
        // A knight of the enemy in front of the enemy queen: neither check nor pin.
        {"4q1k1/8/8/8/4n3/8/4N3/4K3 w - - 0 1", 0, {}, {{"e2", 0}}},
        // Two of our pieces on the line: no pin.
        {"4r1k1/8/8/8/4B3/8/4N3/4K3 w - - 0 1", 0, {}, {{"e2", 0}, {"e4", 0}}},
        // Rook and knight check: slider first.
        {"4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1", 2, {{"e8", 16}, {"d3", 0}}, {}},
        // Pawn checks only diagonally forward.
        {"6k1/8/8/8/8/8/3p4/4K3 w - - 0 1", 1, {{"d2", 0}}, {}},
        {"6k1/8/8/8/8/8/4p3/4K3 w - - 0 1", 0, {}, {}},
        // Black king checked by a white pawn and a bishop.
        {"8/8/8/3k4/4P3/8/B7/K7 b - - 0 1", 2, {{"a2", -17}, {"e4", 0}}, {}},
        // Adjacent queen check on the diagonal.
        {"6k1/8/8/8/8/8/5q2/4K3 w - - 0 1", 1, {{"f2", 17}}, {}},
    };
    for (const CheckCase& c : cases) {
        Fen(c.fen);
        AnalyseChecks();
        EXPECT_EQ(checkCount, c.checks) << c.fen;
        for (size_t i = 0; i < c.checkers.size() && i < 2; ++i) {
            EXPECT_EQ(SquareName(checkers[i].square), c.checkers[i].first) << c.fen;
            EXPECT_EQ(checkers[i].direction, c.checkers[i].second) << c.fen;
        }
        if (c.checks < 2) {
            EXPECT_EQ(checkers[1].direction, 0) << c.fen;
        }
        if (c.checks == 0) {
            EXPECT_EQ(checkers[0].direction, 0) << c.fen;
        }
        for (const auto& pin : c.pins) EXPECT_EQ(pinDirection[Sq(pin.first.c_str())], pin.second) << c.fen;
    }
}

TEST_F(AttackTest, StaleDirectionsAndPinsAreClearedByTheNextAnalysis) {
    Fen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    AnalyseChecks();
    ASSERT_EQ(pinDirection[Sq("e2")], 16);
    Fen("4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1");
    AnalyseChecks();
    ASSERT_EQ(checkCount, 2);
    Fen("6k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    AnalyseChecks();
    EXPECT_EQ(checkCount, 0);
    EXPECT_EQ(checkers[0].direction, 0);
    EXPECT_EQ(checkers[1].direction, 0);
    EXPECT_EQ(pinDirection[Sq("e2")], 0);
}

// Positions edit mode can build: more checkers than records.
TEST_F(AttackTest, ThirdCheckerIsCountedButNotStored) {
    // Rook e8 (file, index 0), bishop a5 (diagonal +15, index 1), knight d3.
    Fen("4r1k1/8/8/b7/8/3n4/8/4K3 w - - 0 1");
    AnalyseChecks();
    EXPECT_EQ(checkCount, 3);
    EXPECT_EQ(SquareName(checkers[0].square), "e8");
    EXPECT_EQ(checkers[0].direction, 16);
    EXPECT_EQ(SquareName(checkers[1].square), "a5");
    EXPECT_EQ(checkers[1].direction, 15);

    testing::internal::CaptureStdout();
    Move* list = reinterpret_cast<Move*>(0x1);
    int count = -1;
    GenerateMoves(list, count);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error (times in check): 3\n");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, reinterpret_cast<Move*>(0x1));
    EXPECT_EQ(generateCalls, 0u);

    testing::internal::CaptureStdout();
    GenerateCaptures(list, count);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error (times in check): 3\n");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(generateCalls, 1u);
    EXPECT_EQ(movesGenerated, 0u);
}

TEST_F(AttackTest, IsAttackedByEachKindAndBlockedLines) {
    struct Case {
        const char* fen;
        const char* square;
        Colour colour;
        int attacked;
    };
    const Case cases[] = {
        {"4r1k1/8/8/4N3/8/8/8/4K3 w - - 0 1", "e2", BLACK, 0},   // rook screened by e5
        {"4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", "e2", BLACK, 1},
        {"4r1k1/8/8/8/8/8/4K3/8 w - - 0 1", "e1", BLACK, 0},     // the defending king blocks
        {"6k1/8/8/8/8/8/8/b3K3 w - - 0 1", "d4", BLACK, 1},      // bishop a1
        {"6k1/8/8/8/8/8/8/b3K3 w - - 0 1", "d5", BLACK, 0},
        {"6k1/8/8/8/8/8/8/q3K3 w - - 0 1", "a8", BLACK, 1},      // queen on the file
        {"6k1/8/8/8/8/8/8/q3K3 w - - 0 1", "h8", BLACK, 1},      // and the diagonal
        {"6k1/8/8/8/3n4/8/8/4K3 w - - 0 1", "e2", BLACK, 1},     // knight
        {"6k1/8/8/8/3n4/8/8/4K3 w - - 0 1", "e3", BLACK, 0},
        {"8/8/8/8/8/5k2/8/4K3 w - - 0 1", "e2", BLACK, 1},       // king
        {"8/8/8/8/8/5k2/8/4K3 w - - 0 1", "e1", BLACK, 0},
        {"6k1/8/8/8/8/3p4/8/4K3 w - - 0 1", "e2", BLACK, 1},     // black pawn captures downward
        {"6k1/8/8/8/8/3p4/8/4K3 w - - 0 1", "d2", BLACK, 0},
        {"6k1/8/8/8/8/3p4/8/4K3 w - - 0 1", "e4", BLACK, 0},
        {"6k1/8/8/8/8/3P4/8/K7 w - - 0 1", "e4", WHITE, 1},       // white pawn captures upward
        {"6k1/8/8/8/8/3P4/8/K7 w - - 0 1", "e2", WHITE, 0},
        {"6k1/8/8/8/8/3P4/8/K7 w - - 0 1", "e4", 7, 0},           // any colour but 1 is black
        {"6k1/8/8/8/8/3p4/8/4K3 w - - 0 1", "e2", 7, 1},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        EXPECT_EQ(IsAttacked(Sq(c.square), c.colour), c.attacked) << c.fen << " " << c.square;
    }
}

TEST_F(AttackTest, FirstPieceOnRayReportsPieceLimitOrEdge) {
    Fen("4k3/8/8/8/8/8/8/R3K2r w - - 0 1");
    RayHit hit;
    // From e1 toward h: f1, g1 empty, rook on h1.
    EXPECT_EQ(FirstPieceOnRay(14, orthogonalRays[Sq("e1")][2], hit), 1);
    EXPECT_EQ(SquareName(hit.square), "h1");
    EXPECT_EQ(hit.content, ROOK);
    // Limit reached on empty squares: the last one looked at, EMPTY.
    EXPECT_EQ(FirstPieceOnRay(2, orthogonalRays[Sq("e1")][2], hit), 1);
    EXPECT_EQ(SquareName(hit.square), "g1");
    EXPECT_EQ(hit.content, EMPTY);
    // Up the e-file to the edge without a piece... the black king stands on e8.
    EXPECT_EQ(FirstPieceOnRay(14, orthogonalRays[Sq("e1")][0], hit), 1);
    EXPECT_EQ(SquareName(hit.square), "e8");
    // Toward the lower edge: the ray is empty.
    EXPECT_EQ(FirstPieceOnRay(14, orthogonalRays[Sq("e1")][1], hit), 0);
    EXPECT_EQ(FirstPieceOnRay(13, diagonalRays[Sq("e1")][0], hit), 0);
}

}  // namespace
