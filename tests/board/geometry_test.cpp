#include "board_fixture.h"

namespace {

// Shows an empty slot as "0", which keeps it apart from the "--" that SquareName gives for other
// cells that are not squares.
std::vector<std::string> TableSquares(const Square* slots, int size) {
    std::vector<std::string> names;
    for (int i = 0; i < size; ++i) names.push_back(slots[i] == 0 ? "0" : SquareName(slots[i]));
    return names;
}

using GeometryTest = BoardTest;

TEST_F(GeometryTest, KnightTargetsFollowOffsetOrderAndStopAtEdges) {
    struct Case {
        const char* square;
        std::vector<std::string> targets;
    };
    // The order is that of the offsets +33, +31, -31, -33, +18, -14, +14, -18. Targets off the
    // board are dropped and the rest close up: b1 keeps +33, +31 and +18, giving c3, a3, d2 and
    // then zeros.
    const Case cases[] = {
        {"a1", {"b3", "c2", "0", "0", "0", "0", "0", "0"}},
        {"h8", {"g6", "f7", "0", "0", "0", "0", "0", "0"}},
        {"h1", {"g3", "f2", "0", "0", "0", "0", "0", "0"}},
        {"b1", {"c3", "a3", "d2", "0", "0", "0", "0", "0"}},
        // Eight targets: no terminating zero inside the row.
        {"d4", {"e6", "c6", "e2", "c2", "f5", "f3", "b5", "b3"}},
        {"a5", {"b7", "b3", "c6", "c4", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TableSquares(knightTargets[Sq(c.square)], 8), c.targets) << c.square;
    }
}

TEST_F(GeometryTest, RaysRunToTheEdgeNearestFirst) {
    // a1: +17 reaches h8, the other diagonals are empty.
    EXPECT_EQ(TableSquares(diagonalRays[Sq("a1")][0], 8),
              (std::vector<std::string>{"b2", "c3", "d4", "e5", "f6", "g7", "h8", "0"}));
    // A zero in the first slot is an empty ray, since these directions leave the board at the
    // first step.
    for (int d = 1; d < 4; ++d) EXPECT_EQ(diagonalRays[Sq("a1")][d][0], 0) << d;
    // a1: up the file and along the rank, nothing downward or to the left.
    EXPECT_EQ(TableSquares(orthogonalRays[Sq("a1")][0], 8),
              (std::vector<std::string>{"a2", "a3", "a4", "a5", "a6", "a7", "a8", "0"}));
    EXPECT_EQ(TableSquares(orthogonalRays[Sq("a1")][2], 8),
              (std::vector<std::string>{"b1", "c1", "d1", "e1", "f1", "g1", "h1", "0"}));
    EXPECT_EQ(orthogonalRays[Sq("a1")][1][0], 0);
    EXPECT_EQ(orthogonalRays[Sq("a1")][3][0], 0);
    // h8 mirrors it.
    EXPECT_EQ(TableSquares(diagonalRays[Sq("h8")][3], 3), (std::vector<std::string>{"g7", "f6", "e5"}));
    EXPECT_EQ(diagonalRays[Sq("h8")][0][0], 0);
    // e4, direction -15 (toward h1): f3, g2, h1.
    EXPECT_EQ(TableSquares(diagonalRays[Sq("e4")][2], 4), (std::vector<std::string>{"f3", "g2", "h1", "0"}));

    // Every ray of every square ends in a zero and holds only real squares.
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        for (int d = 0; d < 4; ++d) {
            // No ray is longer than seven squares, so the eighth slot is free to hold the
            // terminator even for a1 to h8.
            EXPECT_EQ(diagonalRays[s][d][7], 0);
            EXPECT_EQ(orthogonalRays[s][d][7], 0);
            for (int i = 0; i < 7; ++i) {
                const Square diagonal = diagonalRays[s][d][i];
                const Square orthogonal = orthogonalRays[s][d][i];
                EXPECT_TRUE(diagonal == 0 || IsRealSquare(diagonal));
                EXPECT_TRUE(orthogonal == 0 || IsRealSquare(orthogonal));
            }
        }
    }
}

TEST_F(GeometryTest, PawnTablesOnFirstAndLastRanks) {
    struct Case {
        Colour colour;
        const char* square;
        int single;   // offset from the square, 0 = none
        // Nonzero just for pawns on their own starting rank, here e2 and a2 for White, e7 and h7
        // for Black.
        int dbl;
        // The first slot is the capture toward the h-file, the second toward the a-file. Unlike
        // knight targets they do not close up: White's h7 has "0" first and g8 second, so a reader
        // must test both slots.
        const char* capture0;   // "0" for none
        const char* capture1;
    };
    const Case cases[] = {
        {WHITE, "e2", 16, 32, "f3", "d3"},
        {WHITE, "e3", 16, 0, "f4", "d4"},
        {WHITE, "a2", 16, 32, "b3", "0"},
        {WHITE, "h7", 16, 0, "0", "g8"},
        {WHITE, "e8", 16, 0, "0", "0"},    // single points at a border cell
        {WHITE, "e1", 16, 0, "f2", "d2"},
        {BLACK, "e7", -16, -32, "f6", "d6"},
        {BLACK, "h7", -16, -32, "0", "g6"},
        {BLACK, "a2", -16, 0, "b1", "0"},
        {BLACK, "e1", -16, 0, "0", "0"},   // single points at a border cell
        {BLACK, "e8", -16, 0, "f7", "d7"},
    };
    for (const Case& c : cases) {
        const Square s = Sq(c.square);
        const PawnPushTargets& push = pawnPush[c.colour][s];
        EXPECT_EQ(push.single, s + c.single) << c.square;
        // A missing double push is stored as plain 0, not as the pawn's own square, so the offset
        // is added only when there is one.
        EXPECT_EQ(push.dbl, c.dbl ? s + c.dbl : 0) << c.square;
        const Square* t = pawnCaptureTargets[c.colour][s];
        EXPECT_EQ(t[0] ? SquareName(t[0]) : "0", c.capture0) << c.square;
        EXPECT_EQ(t[1] ? SquareName(t[1]) : "0", c.capture1) << c.square;
    }
    // Pushes off the board and the 0 entries land on border cells.
    EXPECT_EQ(board[pawnPush[WHITE][Sq("e8")].single], BORDER);
    EXPECT_EQ(board[pawnPush[BLACK][Sq("a1")].single], BORDER);
    EXPECT_EQ(board[0], BORDER);
    // Cells that are not squares have empty entries.
    for (int s : {0, 32, 41, 48, 153 - 1 - 8}) {
        if (IsRealSquare(s)) continue;
        // Readers stop at the first zero, so an empty first slot is enough to make the row empty.
        EXPECT_EQ(knightTargets[s][0], 0);
        EXPECT_EQ(pawnPush[WHITE][s].single, 0);
        EXPECT_EQ(pawnCaptureTargets[BLACK][s][0], 0);
    }
}

TEST_F(GeometryTest, CodingTablesAndLetters) {
    EXPECT_EQ(squareIndex64[Sq("a1")], 0);
    EXPECT_EQ(squareIndex64[Sq("a2")], 1);
    EXPECT_EQ(squareIndex64[Sq("a8")], 7);
    EXPECT_EQ(squareIndex64[Sq("b1")], 8);
    EXPECT_EQ(squareIndex64[Sq("h8")], 63);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(squareIndex64[indexSquare64[i]], i);

    struct PromotionCase {
        PieceCode code;
        int index;
    };
    const PromotionCase promotions[] = {{KNIGHT | WHITE, 0}, {BISHOP, 1}, {ROOK | WHITE, 2}, {QUEEN, 3}, {PAWN, 0}, {0, 0}};
    for (const PromotionCase& c : promotions) EXPECT_EQ(promotionIndex[c.code], c.index) << int(c.code);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(promotionKind[promotionIndex[promotionKind[i]]], promotionKind[i]);

    const uint8_t flags[8] = {0, 1, 2, 4, 24, 16, 32, 48};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(codeFlags[i], flags[i]);
        EXPECT_EQ(flagsCode[flags[i]], i);
    }
    EXPECT_EQ(flagsCode[8], 0);
    // The table store packs these codes without masks: each entry fits its
    // field, so none can spill into the next.
    for (int s = 0; s < SQUARE_LIMIT; ++s) EXPECT_LT(squareIndex64[s], 64) << s;
    for (int c = 0; c < 128; ++c) EXPECT_LT(promotionIndex[c], 4) << c;
    for (int f = 0; f < 64; ++f) EXPECT_LT(flagsCode[f], 8) << f;

    for (int c = 0; c < 256; ++c) {
        const bool piece = c == 2 || c == 3 || c == 4 || c == 5 || c == 8 || c == 9 || c == 16 || c == 17 ||
                           c == 32 || c == 33 || c == 64 || c == 65;
        EXPECT_EQ(pieceLetter[c], piece ? ' ' : '#') << c;
    }
}

}  // namespace
