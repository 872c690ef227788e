/*
 * Checks that making a move and taking it back keep the global position consistent: board, piece
 * lists, kings, material, square sums, rights, en-passant square and key. One test walks legal
 * move trees, comparing each node with values computed afresh and each take-back with a snapshot;
 * the others play single moves and check the exact effect. The state of a ply sits in arrays
 * indexed by ply, so moves have to be taken back in reverse order. Tests that compare square sums
 * load a position, build the evaluation tables and only then read their starting values.
 */
#include "board_fixture.h"

#include <cstring>
#include <set>
#include <tuple>

#include "board/move_text.h"
#include "board/movegen.h"
#include "eval/values.h"

namespace {

using MakeMoveTest = BoardTest;

// Everything make/unmake must restore. The lists are compared as sets,
// because a capture and its take-back change their order.
struct Snapshot {
    PieceCode cells[BOARD_CELLS];
    // Pairs of square and piece code, so a piece that changed square or kind is noticed while its
    // place in the list is not.
    std::set<std::pair<int, int>> lists[2];
    Square kings[2];
    int32_t materials[2];
    int16_t sums[2];
    Colour side;
    int plyValue;
    uint64_t key;
    uint8_t rights;
    Square ep;

    // Reads the arrays kept per ply at the current ply. Two snapshots are therefore comparable
    // only when taken at the same ply, which the comparison checks through plyValue.
    static Snapshot Take() {
        Snapshot s;
        std::memcpy(s.cells, board, sizeof board);
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < pieceCount[c]; ++i) s.lists[c].insert({pieceList[c][i].square, pieceList[c][i].piece});
            s.kings[c] = kingSquare[c];
            s.materials[c] = material[c];
            s.sums[c] = pieceSquareSum[c];
        }
        s.side = sideToMove;
        s.plyValue = ply;
        s.key = hashKey[ply];
        s.rights = castlingRights[ply];
        s.ep = enPassantSquare[ply];
        return s;
    }
    bool operator==(const Snapshot& o) const {
        // Compares the whole board array, so a stray write outside the 64 squares is found too.
        return std::memcmp(cells, o.cells, sizeof cells) == 0 && lists[0] == o.lists[0] && lists[1] == o.lists[1] &&
               kings[0] == o.kings[0] && kings[1] == o.kings[1] && materials[0] == o.materials[0] &&
               materials[1] == o.materials[1] && sums[0] == o.sums[0] && sums[1] == o.sums[1] && side == o.side &&
               plyValue == o.plyValue && key == o.key && rights == o.rights && ep == o.ep;
    }
};

// Consistency of the position with itself: lists, indexes, kings, material, key.
void CheckPosition(const std::string& where) {
    for (int c = 0; c < 2; ++c) {
        int32_t value = 0;
        for (int i = 0; i < pieceCount[c]; ++i) {
            const PieceListEntry& e = pieceList[c][i];
            ASSERT_EQ(board[e.square], e.piece) << where;
            // The list and the index must agree in both directions: the entry names the square,
            // and the square names the entry.
            ASSERT_EQ(pieceIndex[e.square], i) << where;
            if (e.piece & KING) {
                ASSERT_EQ(kingSquare[c], e.square) << where;
            }
            value += pieceValue[e.piece];
        }
        // The running total must equal the sum over the list. Square sums are not checked in this
        // function, so tests that care about them compare them separately.
        ASSERT_EQ(material[c], value) << where;
    }
    // Compares the key updated move by move with one built from the position as it stands.
    ASSERT_EQ(hashKey[ply], KeyFromScratch()) << where;
}

struct WalkStats {
    uint64_t leaves = 0;
};

// Walks the legal tree, checking at every node the position, the agreement
// of every generator entry point, the legality of each move after it is
// made, and the exact restoration by UnmakeMove.
void Walk(int depth, const std::string& line, WalkStats& stats) {
    CheckPosition(line);
    // A failed ASSERT leaves only the function it stands in, so the caller has to ask for the
    // failure and stop by itself.
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<Move> moves = Generate();
    // Saved at once, before the other generator calls below can change checkCount.
    const int checks = checkCount;

    Move buffer[MOVE_BUFFER_SIZE];
    const uint32_t calls = generateCalls;
    ASSERT_EQ(GenerateLegalIntoBuffer(buffer), static_cast<int>(moves.size())) << line;
    // Filling a caller's buffer must not count as a generation.
    ASSERT_EQ(generateCalls, calls);
    // The order must match as well, not just the set of moves.
    for (size_t i = 0; i < moves.size(); ++i) ASSERT_TRUE(SameMove(buffer[i], moves[i])) << line;

    // The quiescence list: captures and promotions in generation order, or
    // every evasion in check.
    std::vector<std::string> expected;
    for (const Move& m : moves) {
        if (checks > 0 || (m.flags & (MOVE_CAPTURE | MOVE_PROMOTION))) expected.push_back(MoveName(m));
    }
    ASSERT_EQ(Names(GenerateQuiescence()), expected) << line;
    // In check the capture search lists the evasions on their own first and
    // counts the generation later: the same list, not counted yet.
    if (checks == 1 || checks == 2) {
        Move evasions[MOVE_BUFFER_SIZE];
        const uint32_t before = generateCalls;
        const int evasionCount = GenerateEvasionsIntoBuffer(evasions);
        ASSERT_EQ(generateCalls, before) << line;
        ASSERT_EQ(MoveNames(evasions, evasionCount), expected) << line;
        // Makes up for the count left out above, and must add exactly one.
        CountCaptureGeneration(evasionCount);
        ASSERT_EQ(generateCalls, before + 1) << line;
    }

    const Square king = kingSquare[sideToMove];
    bool kingMoves = false;
    // Castling also starts from the king's square, but it requires the square next to the king to
    // be free and not attacked, so a plain king step exists whenever castling does.
    for (const Move& m : moves) kingMoves = kingMoves || m.from == king;
    ASSERT_EQ(KingHasLegalMove(king), kingMoves ? 1 : 0) << line;
    ASSERT_EQ(checks > 0, IsAttacked(king, Opponent(sideToMove)) == 1) << line;
    // A block needs a single checker, a line to it and at least one square in between. With the
    // king on e1 and a rook on e2 the first step already reaches the checker, so the question is
    // not asked.
    if (checks == 1 && checkers[0].direction != 0 && king + checkers[0].direction != checkers[0].square) {
        bool blocks = false;
        // In single check, a legal move that neither moves the king nor lands on the checker can
        // only be a block.
        for (const Move& m : moves) blocks = blocks || (m.from != king && m.to != checkers[0].square);
        ASSERT_EQ(CheckCanBeBlocked(checkers[0]), blocks ? 1 : 0) << line;
    }

    std::set<std::string> seen;
    for (const Move& m : moves) ASSERT_TRUE(seen.insert(MoveName(m)).second) << line << " duplicate " << MoveName(m);

    if (depth == 0) {
        // The moves at the last level are counted without being made, which is why a walk of depth
        // 2 yields the perft count of depth 3: 8902 from the start position.
        stats.leaves += moves.size();
        return;
    }
    // One snapshot serves all the moves of this node, since each take-back must return to it.
    const Snapshot before = Snapshot::Take();
    // MakeMove passes the turn, so the side that moved has to be remembered for the check on its
    // king.
    const Colour mover = sideToMove;
    for (const Move& m : moves) {
        const std::string next = line + " " + MoveName(m);
        // Make relies on it: a move names a victim exactly when it takes.
        ASSERT_EQ(m.captured != 0, (m.flags & MOVE_CAPTURE) != 0) << next;
        // Has to be read before MakeMove empties the from square.
        const bool irreversible = (board[m.from] & PAWN) != 0 || m.captured != 0;
        MakeMove(m);
        ASSERT_EQ(IsAttacked(kingSquare[mover], Opponent(mover)), 0) << next << " leaves the king in check";
        ASSERT_EQ(lastMoveTo, m.to);
        // A pawn move or a capture marks its own ply; other moves inherit the mark. After e2e4 at
        // ply 1 and a knight move at ply 2, the mark at ply 2 is still 1.
        ASSERT_EQ(lastIrreversiblePly[ply], irreversible ? ply : lastIrreversiblePly[ply - 1]) << next;
        Walk(depth - 1, next, stats);
        // On failure the moves made so far are not taken back, so the position is unusable and the
        // whole walk must end.
        if (::testing::Test::HasFatalFailure()) return;
        UnmakeMove();
        ASSERT_TRUE(Snapshot::Take() == before) << "unmake of " << next;
    }
}

TEST_F(MakeMoveTest, RoundTripAlongTheLegalTree) {
    struct Case {
        const char* fen;
        int depth;
        uint64_t leaves;   // perft count of depth + 1
    };
    // The positions bring in castling, promotions and en passant. In the third, a reply c7c5
    // offers an en-passant capture that would take two pawns off the fifth rank at once and open
    // the king on a5 to the rook on h5.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, 8902},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 62379},
        {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 3, 13931},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 2, 9483},
    };
    // Non-default amounts, so that the castling and capture adjustments show.
    castlingIncentive = 81;
    exchangeBonus = 40;
    for (const Case& c : cases) {
        Fen(c.fen);
        // Built before the walk takes its first snapshot, so the sums compared there rest on the
        // same tables.
        BuildEvalTables();
        WalkStats stats;
        Walk(c.depth, c.fen, stats);
        if (HasFatalFailure()) return;
        EXPECT_EQ(stats.leaves, c.leaves) << c.fen;
    }
}

TEST_F(MakeMoveTest, CastlingMovesTheRookAndAddsTheIncentive) {
    struct Case {
        const char* fen;
        const char* move;
        const char* rookFrom;
        const char* rookTo;
        int bonus;
    };
    castlingIncentive = 81;
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "h1", "f1", 81},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "a1", "d1", 40},   // half, truncated
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "h8", "f8", 81},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "a8", "d8", 40},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        BuildEvalTables();
        const Colour us = sideToMove;
        const Snapshot before = Snapshot::Take();
        // Sq reads the first two characters here and the next two below: e1g1 gives e1 and g1.
        const Square kingFrom = Sq(c.move);
        const Square kingTo = Sq(c.move + 2);
        const int16_t* kingTable = GetEvalTable(KING | us);
        const int16_t* rookTable = GetEvalTable(ROOK | us);
        // Worked out before the move from four table values and the bonus. The arithmetic is done
        // in int and cut to 16 bits only when compared, as the stored sum is an int16_t.
        const int expected = pieceSquareSum[us] + kingTable[kingTo] - kingTable[kingFrom] + c.bonus -
                             rookTable[Sq(c.rookFrom)] + rookTable[Sq(c.rookTo)];
        Play(c.move);
        EXPECT_EQ(board[kingTo], KING | us) << c.move;
        EXPECT_EQ(board[Sq(c.rookTo)], ROOK | us) << c.move;
        EXPECT_EQ(board[Sq(c.rookFrom)], EMPTY) << c.move;
        EXPECT_EQ(board[kingFrom], EMPTY) << c.move;
        EXPECT_EQ(pieceSquareSum[us], static_cast<int16_t>(expected)) << c.move;
        const uint8_t ours = us == WHITE ? (CASTLE_WK | CASTLE_WQ) : (CASTLE_BK | CASTLE_BQ);
        // Castling costs the mover both rights at once and leaves the opponent's two untouched.
        EXPECT_EQ(castlingRights[ply], 15 & ~ours) << c.move;
        CheckPosition(c.move);
        UnmakeMove();
        EXPECT_TRUE(Snapshot::Take() == before) << c.move;
        CheckPosition(c.move);
    }
}

TEST_F(MakeMoveTest, RightsAreLostThroughKingMovesAndCornerSquares) {
    struct Case {
        const char* fen;
        const char* move;
        uint8_t rights;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2", CASTLE_WQ | CASTLE_BK | CASTLE_BQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2", CASTLE_WK | CASTLE_BK | CASTLE_BQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", CASTLE_BK | CASTLE_BQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", CASTLE_WK | CASTLE_BK},     // takes the a8 rook
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", CASTLE_WQ | CASTLE_BQ},     // both h-file rights
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8d8", CASTLE_WK | CASTLE_WQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", CASTLE_WK | CASTLE_BK},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", CASTLE_BK | CASTLE_BQ},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        // Kept to show that the take-back restores the key together with the rights.
        const uint64_t before = hashKey[0];
        Play(c.move);
        EXPECT_EQ(castlingRights[ply], c.rights) << c.move;
        EXPECT_EQ(hashKey[ply], KeyFromScratch()) << c.move;
        // The same placement with the old rights has another key.
        const uint8_t kept = castlingRights[ply];
        // Puts the old rights back for a moment, so that KeyFromScratch computes the key with all
        // four. A difference proves that the rights are part of the key. The true value must
        // return before the position is used again.
        castlingRights[ply] = 15;
        EXPECT_NE(hashKey[ply], KeyFromScratch()) << c.move;
        castlingRights[ply] = kept;
        UnmakeMove();
        EXPECT_EQ(hashKey[ply], before);
        EXPECT_EQ(castlingRights[ply], 15);
    }
}

TEST_F(MakeMoveTest, EnPassantSquareKeyAndCapture) {
    exchangeBonus = 40;
    Play("e2e4");
    // The square is set after any double push, here even though no black pawn stands ready to
    // capture on e3.
    EXPECT_EQ(enPassantSquare[1], Sq("e3"));
    EXPECT_EQ(hashKey[1], KeyFromScratch());   // holds the e-file key
    EXPECT_EQ(lastIrreversiblePly[1], 1);
    Play("a7a6");
    // A single step sets no square, and the one from the move before must not be carried over.
    EXPECT_EQ(enPassantSquare[2], NO_EN_PASSANT);
    EXPECT_EQ(hashKey[2], KeyFromScratch());
    Play("e4e5");
    Play("d7d5");
    ASSERT_EQ(enPassantSquare[ply], Sq("d6"));

    BuildEvalTables();
    // The starting values are read after the tables are built and before the capture.
    const int16_t blackSum = pieceSquareSum[BLACK];
    const int32_t blackMaterial = material[BLACK];
    // The captured pawn stands on d5 while the capturing pawn lands on d6, so the value to
    // subtract belongs to d5. The code without WHITE selects the black table.
    const int pawnTableD5 = GetEvalTable(PAWN)[Sq("d5")];
    const Move ep = Play("e5d6");
    EXPECT_EQ(ep.flags, MOVE_CAPTURE | MOVE_EN_PASSANT);
    EXPECT_EQ(board[Sq("d5")], EMPTY);
    EXPECT_EQ(board[Sq("d6")], PAWN | WHITE);
    EXPECT_EQ(pieceCount[BLACK], 15);
    EXPECT_EQ(material[BLACK], blackMaterial - pieceValue[PAWN]);
    EXPECT_EQ(pieceSquareSum[BLACK], static_cast<int16_t>(blackSum - pawnTableD5));   // no exchange bonus
    EXPECT_EQ(lastIrreversiblePly[ply], ply);
    CheckPosition("after en passant");
    UnmakeMove();
    EXPECT_EQ(board[Sq("d5")], PAWN);
    EXPECT_EQ(pieceSquareSum[BLACK], blackSum);
    // The restored pawn is the last entry of its list.
    EXPECT_EQ(pieceList[BLACK][pieceCount[BLACK] - 1].square, Sq("d5"));
    CheckPosition("after taking back en passant");
}

TEST_F(MakeMoveTest, CapturesUpdateTheVictimAndComeBackAtTheListEnd) {
    exchangeBonus = 40;
    // The white pawn on b7 can take the rook on a8 and promote in the same move, so both
    // adjustments meet. The black list also holds the king on e8 and a knight on h1.
    Fen("r3k3/1P6/8/8/8/8/8/4K2n w - - 0 1");
    BuildEvalTables();
    const Snapshot before = Snapshot::Take();
    const int16_t blackSum = pieceSquareSum[BLACK];
    const int16_t whiteSum = pieceSquareSum[WHITE];
    const int32_t whiteMaterial = material[WHITE];
    const int32_t blackMaterial = material[BLACK];
    const int rookTable = GetEvalTable(ROOK)[Sq("a8")];
    const Move m = Play("b7a8n");   // promotion with capture, to a knight
    EXPECT_EQ(m.flags, MOVE_CAPTURE | MOVE_PROMOTION);
    EXPECT_EQ(board[Sq("a8")], KNIGHT | WHITE);
    // The promoting side gains a knight and gives up its pawn; the captured rook counts for the
    // other side alone.
    EXPECT_EQ(material[WHITE], whiteMaterial + pieceValue[KNIGHT] - pieceValue[PAWN]);
    EXPECT_EQ(material[BLACK], blackMaterial - pieceValue[ROOK]);
    // The victim's side loses the rook's square value and the exchange bonus of 40 on top, unlike
    // in an en-passant capture.
    EXPECT_EQ(pieceSquareSum[BLACK], static_cast<int16_t>(blackSum - rookTable - 40));
    // The pawn leaves with its value for b7 and the knight arrives with its own for a8; the pawn
    // table's value for a8 plays no part.
    EXPECT_EQ(pieceSquareSum[WHITE],
              static_cast<int16_t>(whiteSum + GetEvalTable(KNIGHT | WHITE)[Sq("a8")] - GetEvalTable(PAWN | WHITE)[Sq("b7")]));
    CheckPosition("after b7a8n");
    UnmakeMove();
    EXPECT_TRUE(Snapshot::Take() == before);
    CheckPosition("after taking back b7a8n");
    // The rook was listed first (a8 comes before e8 and h1); now it is last.
    EXPECT_EQ(pieceList[BLACK][pieceCount[BLACK] - 1].square, Sq("a8"));
    EXPECT_EQ(pieceIndex[Sq("a8")], pieceCount[BLACK] - 1);
}

TEST_F(MakeMoveTest, RecordedMovesAreKeptAcrossTakeBack) {
    Play("e2e4");
    Play("e7e5");
    ASSERT_EQ(recordLength, 2);
    UnmakeMove();
    // Taking back lowers ply but leaves the record, so the moves remain available for playing
    // forward again.
    EXPECT_EQ(recordLength, 2);
    EXPECT_EQ(ply, 1);
    // Falls back to the target of the move before, and to 0 below, once no move is left.
    EXPECT_EQ(lastMoveTo, Sq("e4"));
    UnmakeMove();
    EXPECT_EQ(lastMoveTo, 0);

    // Re-making the recorded move keeps its text and the later record.
    EXPECT_STREQ(RecordedMoveText(0), " e2-e4 ");
    // A text MakeMove would never write, so its survival shows that the same move at the same ply
    // does not rewrite the entry.
    std::strcpy(moveText[0], "marker");
    Play("e2e4");
    EXPECT_STREQ(RecordedMoveText(0), "marker");
    EXPECT_EQ(recordLength, 2);
    EXPECT_EQ(MoveName(gameMoves[1]), "e7e5");
    // Keeping the record must not skip the key update.
    EXPECT_EQ(hashKey[1], KeyFromScratch());

    // Another move cuts the record and writes its text.
    UnmakeMove();
    Play("d2d4");
    // The new move at ply 0 differs from the recorded e2e4, so the later e7e5 no longer belongs to
    // the game and the length drops from 2 to 1.
    EXPECT_EQ(recordLength, 1);
    EXPECT_STREQ(RecordedMoveText(0), " d2-d4 ");
    EXPECT_EQ(MoveName(gameMoves[0]), "d2d4");
}

}  // namespace

namespace {

// A record whose codes have no rows (here the mover, the victim and the
// promotion) is made the checked way: each such code is reported, the
// evaluation table's fallback before the keys', the mover before the victim
// before the promotion, with zeros for its rows; nothing is read out of
// bounds and the take-back returns to the ply before.
TEST_F(MakeMoveTest, CodesWithoutRowsAreReportedInOrder) {
    const uint64_t key = hashKey[0];
    Move odd{};
    // Both e4 and e5 are empty in the start position, so the mover has code 0. The victim is
    // expected in the report as 0 as well, not as the 1 in captured; the promotion appears as 1.
    odd.from = Sq("e4");
    odd.to = Sq("e5");
    odd.captured = 1;
    odd.promotion = 1;
    odd.flags = MOVE_CAPTURE | MOVE_PROMOTION;
    testing::internal::CaptureStdout();
    MakeMove(odd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: wrong piece 0 in GetEvalTable\nERROR: wrong piece 0 in GetHashTable\n"
              "ERROR: wrong piece 0 in GetEvalTable\nERROR: wrong piece 0 in GetHashTable\n"
              "ERROR: wrong piece 1 in GetEvalTable\nERROR: wrong piece 1 in GetHashTable\n");
    EXPECT_EQ(ply, 1);
    // Rows of zeros add nothing to the key, so the change of side is the only difference.
    EXPECT_EQ(hashKey[1], key ^ movedHash);
    // The move counts as irreversible through its capture, although no pawn moved.
    EXPECT_EQ(lastIrreversiblePly[1], 1);
    UnmakeMove();
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(hashKey[0], key);
}

}  // namespace
