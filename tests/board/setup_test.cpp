/*
 * Checks that the ways of filling a position (the start position, single placements and FEN text)
 * leave the engine's global state consistent. The board array, piece lists, king squares,
 * material, rights and hash key are globals shared by the tests, so a test either relies on the
 * start position the fixture leaves or resets and refills the board itself. ExpectListInvariant
 * compares lists and board, while KeyFromScratch gives an independent value for the key kept
 * during setup. The refusal tests then feed bad squares, piece codes and FEN strings.
 */
#include "board_fixture.h"

#include <string>
#include <utility>
#include <vector>

#include "eval/setup.h"
#include "eval/values.h"

namespace {

using SetupTest = BoardTest;

// Board and lists must match one to one. The loop proves that each list entry points at its own
// piece and that pieceIndex points back, so two entries cannot share a square. The total at the
// end then finds a piece that stands on the board but is in neither list.
void ExpectListInvariant() {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < pieceCount[c]; ++i) {
            const PieceListEntry& e = pieceList[c][i];
            EXPECT_EQ(board[e.square], e.piece) << "colour " << c << " entry " << i;
            EXPECT_EQ(pieceIndex[e.square], i) << "colour " << c << " entry " << i;
            // The low bit of a piece code is its colour, so list 1 holds the white pieces and list
            // 0 the black ones.
            EXPECT_EQ(e.piece & 1, c);
        }
    }
    int onBoard = 0;
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (IsRealSquare(s) && board[s] != EMPTY) ++onBoard;
    }
    EXPECT_EQ(onBoard, pieceCount[0] + pieceCount[1]);
}

TEST_F(SetupTest, StartPositionListsMaterialRightsAndKey) {
    // InitTablesForTests ends with the start position.
    const char* order[16] = {"b1", "g1", "c1", "f1", "a1", "h1", "d1", "e1",
                             "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2"};
    // Runs parallel to the squares above: entry i is the kind expected on order[i], without a
    // colour bit.
    const PieceCode kinds[16] = {KNIGHT, KNIGHT, BISHOP, BISHOP, ROOK, ROOK, QUEEN, KING,
                                 PAWN, PAWN, PAWN, PAWN, PAWN, PAWN, PAWN, PAWN};
    ASSERT_EQ(pieceCount[WHITE], 16);
    ASSERT_EQ(pieceCount[BLACK], 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(SquareName(pieceList[WHITE][i].square), order[i]);
        EXPECT_EQ(pieceList[WHITE][i].piece, kinds[i] | WHITE);
        std::string black = order[i];
        // Black's list mirrors White's by rank and keeps the order, so b1 becomes b8 and a2
        // becomes a7.
        black[1] = black[1] == '1' ? '8' : '7';
        EXPECT_EQ(SquareName(pieceList[BLACK][i].square), black);
        EXPECT_EQ(pieceList[BLACK][i].piece, kinds[i]);
    }
    ExpectListInvariant();
    EXPECT_EQ(kingSquare[WHITE], Sq("e1"));
    EXPECT_EQ(kingSquare[BLACK], Sq("e8"));
    // 15 has the four low bits set, which means all four castling rights.
    EXPECT_EQ(castlingRights[0], 15);
    EXPECT_EQ(enPassantSquare[0], NO_EN_PASSANT);
    EXPECT_EQ(sideToMove, WHITE);
    EXPECT_EQ(ply, 0);
    // Material counts the king too and is a positive sum for both colours, not a signed
    // difference.
    const int expected = 8 * pieceValue[PAWN] + 2 * pieceValue[KNIGHT] + 2 * pieceValue[BISHOP] +
                         2 * pieceValue[ROOK] + pieceValue[QUEEN] + pieceValue[KING];
    // With value tables still at zero the two material checks below would pass without proving
    // anything.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(material[WHITE], expected);
    EXPECT_EQ(material[BLACK], expected);
    // Checked apart from the comparison, because two keys that were never filled would also be
    // equal.
    EXPECT_NE(hashKey[0], 0u);
    EXPECT_EQ(hashKey[0], KeyFromScratch());
}

TEST_F(SetupTest, ResetBoardEmptiesThePosition) {
    // A move is played first so that the game counters and the last move hold something for the
    // reset to clear.
    Play("e2e4");
    ResetBoard();
    // Runs over the whole array, border included, since move generation relies on the border cells
    // to stop at the edge.
    for (int c = 0; c < BOARD_CELLS; ++c) {
        EXPECT_EQ(board[c], IsRealSquare(c) ? EMPTY : BORDER) << c;
    }
    EXPECT_EQ(pieceCount[0] + pieceCount[1], 0);
    // Cell 0 lies off the board, so it serves as "no king".
    EXPECT_EQ(kingSquare[WHITE], 0);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(recordLength, 0);
    EXPECT_EQ(lastMoveTo, 0);
    EXPECT_EQ(sideToMove, WHITE);
    EXPECT_EQ(castlingRights[0], 0);
    EXPECT_EQ(enPassantSquare[0], NO_EN_PASSANT);
    EXPECT_EQ(hashKey[0], 0u);
    EXPECT_EQ(material[WHITE], 0);
}

TEST_F(SetupTest, PlacePieceRefusesWhatWouldCorruptTheLists) {
    ResetBoard();
    // Eight pawns and eight rooks bring White to exactly 16 pieces, the most a list takes.
    for (int f = 1; f <= 8; ++f) {
        ASSERT_TRUE(PlacePiece(PAWN | WHITE, MakeSquare(f, 2)));
        ASSERT_TRUE(PlacePiece(ROOK | WHITE, MakeSquare(f, 3)));
    }
    ASSERT_EQ(pieceCount[WHITE], 16);
    const uint64_t key = hashKey[0];
    const int32_t whiteMaterial = material[WHITE];
    // Black has no pieces yet, so a refused black piece that was written anyway would land in this
    // first slot, even if the count stayed at 0.
    const PieceListEntry black0 = pieceList[BLACK][0];

    // 17th piece of a colour: refused, nothing written past the list.
    EXPECT_FALSE(PlacePiece(QUEEN | WHITE, Sq("d5")));
    EXPECT_EQ(board[Sq("d5")], EMPTY);
    EXPECT_EQ(pieceCount[WHITE], 16);

    struct Case {
        PieceCode piece;
        int square;
    };
    // A knight without the colour bit is black, and Black's list is still empty, so a full list
    // cannot be the reason for refusing it. The square or the code itself has to be.
    const Case refused[] = {
        {KNIGHT, Sq("a2")},   // occupied
        {KNIGHT, 0},          // off the board
        {KNIGHT, 32},         // border cell
        {KNIGHT, 41},         // border cell beside h1
        {KNIGHT, 200},        // past the board array
        {0, Sq("d5")},        // no kind bit
        {1, Sq("d5")},
        {129, Sq("d5")},
        {KNIGHT | BISHOP, Sq("d5")},   // two kind bits
        {BORDER | PAWN, Sq("d5")},
    };
    // One capture spans all the cases, so the comparison below also proves that the other refusals
    // print nothing and that the messages come in case order.
    testing::internal::CaptureStdout();
    for (const Case& c : refused) {
        EXPECT_FALSE(PlacePiece(c.piece, static_cast<Square>(c.square))) << int(c.piece) << " on " << c.square;
    }
    // Only the codes without a kind bit are reported.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: wrong piece 0 in GetHashTable\n"
              "ERROR: wrong piece 1 in GetHashTable\n"
              "ERROR: wrong piece 129 in GetHashTable\n");
    EXPECT_EQ(hashKey[0], key);
    EXPECT_EQ(material[WHITE], whiteMaterial);
    EXPECT_EQ(pieceCount[BLACK], 0);
    EXPECT_EQ(pieceList[BLACK][0].square, black0.square);
    EXPECT_EQ(board[Sq("d5")], EMPTY);
    ExpectListInvariant();

    // The other colour still has room.
    EXPECT_TRUE(PlacePiece(KING, Sq("e8")));
    EXPECT_EQ(kingSquare[BLACK], Sq("e8"));
}

TEST_F(SetupTest, PlacePieceReportsCodeWithoutKind) {
    ResetBoard();
    testing::internal::CaptureStdout();
    // Code 1 is the white colour bit alone. The board is empty here, so the missing kind is the
    // sole reason to refuse, whereas in the test above White's list was also full.
    EXPECT_FALSE(PlacePiece(1, Sq("d4")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: wrong piece 1 in GetHashTable\n");
}

TEST_F(SetupTest, FenSetsSideRightsEnPassantAndMatchingKeys) {
    // One right is given to each side, on opposite wings, so a mix-up of colours or wings would
    // show in the rights.
    Fen("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 0 1");
    EXPECT_EQ(sideToMove, WHITE);
    EXPECT_EQ(castlingRights[0], CASTLE_WK | CASTLE_BQ);
    EXPECT_EQ(enPassantSquare[0], Sq("d6"));
    EXPECT_EQ(hashKey[0], KeyFromScratch());
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(lastIrreversiblePly[0], 0);
    ExpectListInvariant();

    // A position reached by moves has the same key as its FEN.
    SetUpTablesForTools(20240601);
    Play("e2e4");
    Play("c7c5");
    Play("g1f3");
    // Keys are stored by ply: after three moves the current one is at index 3, while a FEN starts
    // again at ply 0 and puts its key at index 0.
    const uint64_t reached = hashKey[ply];
    Fen("rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(hashKey[0], reached);
    // The FEN above left another position with Black to move, so the start position has to be back
    // before e2e4 can be played.
    SetUpTablesForTools(20240601);
    Play("e2e4");
    const uint64_t afterE4 = hashKey[ply];
    // The FEN names e3 although no black pawn could capture there. The played double push and the
    // FEN must treat such a square alike, or the keys differ.
    Fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(hashKey[0], afterE4);
}

// The piece lists decide the generators' order and so the searches: a FEN
// enters its pieces as the start position does (white, then black; knights,
// bishops, rooks, queens, king, each by file and then rank; pawns last).
TEST_F(SetupTest, FenEntersPiecesInTheOrderOfTheStartPosition) {
    // Turns both lists into "square:code" strings, White first, so that one vector comparison
    // covers squares, pieces, order and counts.
    const auto lists = [] {
        std::vector<std::string> entries;
        for (int c = 1; c >= 0; --c) {
            for (int i = 0; i < pieceCount[c]; ++i) {
                entries.push_back(SquareName(pieceList[c][i].square) + ":" +
                                  std::to_string(pieceList[c][i].piece));
            }
        }
        return entries;
    };
    ResetBoard();
    SetupInitialPosition();
    const std::vector<std::string> started = lists();
    const uint64_t startKey = hashKey[0];
    Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(lists(), started);
    EXPECT_EQ(hashKey[0], startKey);

    struct Case {
        const char* fen;
        std::vector<const char*> white;   // squares in list order
        std::vector<const char*> black;
    };
    // In the first case White's knights come first (b1, b3), then the queens (b2, g1), then the
    // king (e1) and last the pawn (a2). Queen b2 follows knight b3 because the kind is compared
    // before file and rank.
    const Case cases[] = {
        // Two queens and knights on one file: by file, then by rank.
        {"q3k3/1p6/8/8/8/1N6/PQ6/1N2K1Q1 w - - 0 1", {"b1", "b3", "b2", "g1", "e1", "a2"}, {"a8", "e8", "b7"}},
        // Pawns after every piece, whatever the ranks.
        {"4k3/P7/8/8/8/8/7p/R3K3 b - - 0 1", {"a1", "e1", "a7"}, {"e8", "h2"}},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        ExpectListInvariant();
        for (const auto& [colour, squares] : {std::pair{WHITE, c.white}, std::pair{BLACK, c.black}}) {
            // An assertion rather than an expectation: with different sizes the loop below would
            // read entries that do not belong to the position.
            ASSERT_EQ(pieceCount[colour], squares.size()) << c.fen;
            for (size_t i = 0; i < squares.size(); ++i)
                EXPECT_EQ(SquareName(pieceList[colour][i].square), squares[i]) << c.fen << " entry " << i;
        }
    }
}

TEST_F(SetupTest, FenRefusesMalformedOrInconsistentText) {
    // Most entries are a valid position with one thing wrong. In the second "right without rook"
    // case Q is covered by the rook on a1, but K has none on h1. The ep square d3 fails because
    // White is to move, so the pawn that just advanced must be black and the square on rank 6.
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",           // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // rank too long
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",    // rank too short
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",   // unknown letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",   // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1",   // castling letter
        "4k3/8/8/8/8/8/8/4K3 w K - 0 1",                             // right without rook
        "4k2r/8/8/8/8/8/8/R3K3 w KQ - 0 1",                          // right without rook
        "4k3/8/8/8/8/8/8/R2K4 w Q - 0 1",                            // right without king
        "4k3/8/8/8/8/8/8/4K3 w - e6 0 1",                            // no pawn behind ep
        "4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1",                         // ep on the wrong rank
        "4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1",
        "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/8/K6k w - - 0 1",          // 25 white pieces
        "4k3/8/8/8/8/8/8/4K3 w - - zero 1",
    };
    for (const char* fen : bad) EXPECT_FALSE(SetupFromFen(fen)) << fen;
    EXPECT_TRUE(SetupFromFen("4k3/8/8/8/8/8/8/4K3 b - -"));   // counters may be missing
    // Leading, trailing and repeated spaces count as plain separators.
    EXPECT_TRUE(SetupFromFen("  4k3/8/8/8/8/8/8/4K3  w  -  -  0  1 "));
}

}  // namespace
