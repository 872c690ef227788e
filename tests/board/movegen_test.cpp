#include "board_fixture.h"

#include <random>

#include "board/move_list.h"
#include "board/movegen.h"
#include "support/suite_positions.h"

namespace {

using GenerateTest = BoardTest;

using Names_ = std::vector<std::string>;

std::vector<std::string> MovesFrom(const std::vector<Move>& moves, const char* square) {
    std::vector<std::string> names;
    for (const Move& m : moves) {
        if (m.from == Sq(square)) names.push_back(MoveName(m));
    }
    return names;
}

TEST_F(GenerateTest, StartPositionListsTwentyMovesInPieceListOrder) {
    const std::vector<Move> moves = Generate();
    EXPECT_EQ(Names(moves), (Names_{"b1c3", "b1a3", "g1h3", "g1f3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                                    "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}));
    for (const Move& m : moves) {
        EXPECT_EQ(m.captured, 0);
        EXPECT_EQ(m.promotion, 0);
        EXPECT_EQ(m.flags, RankOf(m.to) == 4 ? MOVE_DOUBLE_PUSH : 0) << MoveName(m);
    }
    EXPECT_EQ(generateCalls, 1u);
    EXPECT_EQ(movesGenerated, 20u);
}

TEST_F(GenerateTest, PinnedPiecesMoveOnlyAlongThePin) {
    struct Case {
        const char* fen;
        const char* piece;
        Names_ moves;
    };
    const Case cases[] = {
        {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", {}},                        // knight pinned
        {"4k3/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "d2", {"d2c3", "d2b4"}},          // bishop on its diagonal
        {"4k3/8/8/8/1b6/8/3R4/4K3 w - - 0 1", "d2", {}},                        // rook pinned diagonally
        {"4r1k1/8/8/8/8/4R3/8/4K3 w - - 0 1", "e3", {"e3e4", "e3e5", "e3e6", "e3e7", "e3e8", "e3e2"}},
        {"4r1k1/8/8/8/8/3p1p2/4P3/4K3 w - - 0 1", "e2", {"e2e3", "e2e4"}},      // pawn on the file: no captures
        {"6k1/8/8/8/8/2b1n3/3P4/4K3 w - - 0 1", "d2", {"d2c3"}},                // pawn on a diagonal
        {"4k3/6b1/8/3pPp2/8/8/1K6/8 w - f6 0 1", "e5", {"e5f6"}},               // en passant along the pin
        {"4k3/6b1/8/3pP3/8/8/1K6/8 w - d6 0 1", "e5", {}},                      // en passant off the pin
        {"4k3/8/8/8/8/8/8/q2QK3 w - - 0 1", "d1", {"d1c1", "d1b1", "d1a1"}},    // queen pinned on the rank
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        EXPECT_EQ(MovesFrom(Generate(), c.piece), c.moves) << c.fen;
    }
}

TEST_F(GenerateTest, EnPassantThatOpensTheRankToTheKingIsRefused) {
    struct Case {
        const char* fen;
        const char* move;
        bool generated;
    };
    const Case cases[] = {
        {"4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1", "e5d6", false},
        {"4k3/8/8/3pP2r/K7/8/8/8 w - d6 0 1", "e5d6", true},   // king on another rank
        {"4k3/8/8/K2pP2b/8/8/8/8 w - d6 0 1", "e5d6", true},   // a bishop does not act on the rank
        {"4k3/8/8/K1NpP2r/8/8/8/8 w - d6 0 1", "e5d6", true},  // a third piece still shields
        {"4k3/8/8/r2pP2K/8/8/8/8 w - d6 0 1", "e5d6", false},  // attacker on the other side
        {"4K3/8/8/8/Q2Pp2k/8/8/8 b - d3 0 1", "e4d3", false},  // black, queen beside
        {"4K3/8/8/8/Q2Pp3/7k/8/8 b - d3 0 1", "e4d3", true},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        const std::vector<Move> moves = Generate();
        EXPECT_EQ(Contains(moves, c.move), c.generated) << c.fen;
        if (c.generated) {
            const Move m = FindMove(moves, c.move);
            EXPECT_EQ(m.flags, MOVE_CAPTURE | MOVE_EN_PASSANT);
            EXPECT_EQ(m.captured, PAWN | Opponent(sideToMove));
        }
        // The test puts both pawns back.
        EXPECT_EQ(board[Sq(c.move)], PAWN | sideToMove) << c.fen;
    }
}

TEST_F(GenerateTest, CheckEvasionsInTheirOrder) {
    struct Case {
        const char* fen;
        Names_ moves;
    };
    const Case cases[] = {
        // Knight check: captures of the knight, then king steps; no blocks.
        {"4k3/8/8/8/8/R2n4/2P5/4K3 w - - 0 1", {"c2d3", "a3d3", "e1e2", "e1f1", "e1d1", "e1d2"}},
        // Double check: king steps only, no castling although the right is set.
        {"4r1k1/8/8/8/8/3n4/8/R3K3 w Q - 0 1", {"e1f1", "e1d1", "e1d2"}},
        // Rook on e8: the king may not step along the file, either way.
        {"4r1k1/8/8/8/8/8/4K3/8 w - - 0 1", {"e2f2", "e2d2", "e2f3", "e2d3", "e2f1", "e2d1"}},
        // Distant slider: capture, then blocks from the king outward, then king steps.
        {"4r2k/8/8/8/Q7/8/8/1B2K1N1 w - - 0 1", {"a4e8", "g1e2", "b1e4", "a4e4", "e1f1", "e1d1", "e1f2", "e1d2"}},
        // Blocks by single and double pawn pushes on the rank.
        {"7k/8/8/8/r6K/3P4/2P5/8 w - - 0 1", {"d3d4", "c2c4", "h4h5", "h4h3", "h4g5", "h4g3"}},
        // Checking pawn taken en passant, and by the king.
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
         {"e4d3", "c5c6", "c5c4", "c5d5", "c5b5", "c5d6", "c5b6", "c5d4", "c5b4"}},
        // Promotion captures onto the checker, and promotions that block.
        {"1r2K2k/P7/8/8/8/8/8/8 w - - 0 1", {"a7b8q", "a7b8n", "a7b8r", "a7b8b", "e8e7", "e8f7", "e8d7"}},
        {"r3K2k/1P6/8/8/8/8/8/8 w - - 0 1",
         {"b7a8q", "b7a8n", "b7a8r", "b7a8b", "b7b8q", "b7b8n", "b7b8r", "b7b8b", "e8e7", "e8f7", "e8d7"}},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        const std::vector<Move> moves = Generate();
        EXPECT_GE(checkCount, 1) << c.fen;
        EXPECT_EQ(Names(moves), c.moves) << c.fen;
        // In check the quiescence list is the same list of evasions.
        EXPECT_EQ(Names(GenerateQuiescence()), c.moves) << c.fen;
    }
}

TEST_F(GenerateTest, CastlingNeedsEmptyAndUnattackedSquares) {
    struct Case {
        const char* fen;
        const char* move;
        bool generated;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/n7/8/R3K3 w Q - 0 1", "e1c1", true},     // b1 attacked only
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},    // d1 attacked
        {"4k3/8/7b/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},    // c1 attacked
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", false},    // b1 occupied
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "e1c1", false},     // no right
        {"4k3/8/8/8/2b5/8/8/4K2R w K - 0 1", "e1g1", false},   // f1 attacked
        {"4k3/8/8/8/8/7n/8/4K2R w K - 0 1", "e1g1", false},    // g1 attacked
        {"b3k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},     // only the rook attacked
        {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1", false},    // g1 occupied
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false}, // in check
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", true},
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8g8", false},  // f8 attacked
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        EXPECT_EQ(Contains(Generate(), c.move), c.generated) << c.fen;
    }

    // King side before queen side, both after the king's steps.
    Fen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    const std::vector<Move> moves = Generate();
    const Names_ king = MovesFrom(moves, "e1");
    ASSERT_GE(king.size(), 2u);
    EXPECT_EQ(king[king.size() - 2], "e1g1");
    EXPECT_EQ(king.back(), "e1c1");
    EXPECT_EQ(FindMove(moves, "e1g1").flags, MOVE_CASTLE_KING);
    EXPECT_EQ(FindMove(moves, "e1c1").flags, MOVE_CASTLE_QUEEN);
}

TEST_F(GenerateTest, PromotionsComeQueenKnightRookBishopAndCaptureListHoldsThem) {
    Fen("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    const Names_ promotions = {"e7e8q", "e7e8n", "e7e8r", "e7e8b", "e7d8q", "e7d8n", "e7d8r", "e7d8b"};
    const std::vector<Move> moves = Generate();
    EXPECT_EQ(MovesFrom(moves, "e7"), promotions);
    for (const Move& m : moves) {
        if (m.from != Sq("e7")) continue;
        EXPECT_EQ(m.flags, m.to == Sq("e8") ? MOVE_PROMOTION : MOVE_PROMOTION | MOVE_CAPTURE);
        EXPECT_EQ(m.promotion & 1, WHITE);
        EXPECT_EQ(m.captured, m.to == Sq("d8") ? ROOK : EMPTY);
    }
    // Quiescence: promotions and captures only, no quiet king steps.
    EXPECT_EQ(Names(GenerateQuiescence()), promotions);

    Fen("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    const std::vector<Move> black = Generate();
    EXPECT_EQ(MovesFrom(black, "a2"), (Names_{"a2a1q", "a2a1n", "a2a1r", "a2a1b"}));
    EXPECT_EQ(FindMove(black, "a2a1q").promotion, QUEEN);
}

TEST_F(GenerateTest, QuiescenceListHoldsCapturesOfEveryPiece) {
    // Not in check: en passant, pawn captures, a safe king capture; the
    // knight's quiet moves are left out. List order: b1, e2, c2, e5.
    Fen("4k3/8/8/3pP3/2n5/1b1r4/2P1K3/1N6 w - d6 0 1");
    AnalyseChecks();
    ASSERT_EQ(checkCount, 0);
    EXPECT_EQ(Names(GenerateQuiescence()), (Names_{"e2d3", "c2d3", "c2b3", "e5d6"}));
    // The king takes only undefended pieces: the knight alone, then the
    // rook that defends it but stands undefended itself.
    Fen("4k3/8/8/8/8/8/3nK3/8 w - - 0 1");
    AnalyseChecks();
    EXPECT_EQ(Names(GenerateQuiescence()), (Names_{"e2d2"}));
    Fen("4k3/8/8/8/8/3r4/3nK3/8 w - - 0 1");
    AnalyseChecks();
    EXPECT_EQ(Names(GenerateQuiescence()), (Names_{"e2d3"}));
}

// A slider's captures come in line order (diagonals up-right, up-left,
// down-right, down-left, then up, down, right, left); a pinned one takes only
// along its pin. The capture list, which finds the targets for all sliders at
// once, agrees with the full list on each.
TEST_F(GenerateTest, SliderCapturesComeInLineOrderAndKeepToThePin) {
    struct Case {
        const char* fen;
        Names_ captures;
    };
    const Case cases[] = {
        {"4k3/1p1p1p2/8/8/1r1Q2n1/8/1b3n2/4K3 w - - 0 1", {"d4f2", "d4b2", "d4d7", "d4g4", "d4b4"}},
        {"4k3/1B3N2/8/1R1q2N1/8/8/1P1P1P2/4K3 b - - 0 1", {"d5f7", "d5b7", "d5d2", "d5g5", "d5b5"}},
        {"4k3/8/4r3/8/4R2p/8/8/4K3 w - - 0 1", {"e4e6"}},                 // rook pinned on the file
        {"4k3/8/8/4n3/1q6/2B5/8/4K3 w - - 0 1", {"c3b4"}},                // bishop pinned on a diagonal
        {"4k3/8/8/8/8/8/2p5/r2QK3 w - - 0 1", {"d1a1"}},                  // queen pinned on the rank
        {"R2qk3/2P5/8/8/8/8/8/4K3 b - - 0 1", {"d8a8"}},                  // the same for black
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        std::vector<Move> fromFullList;
        for (const Move& m : Generate()) {
            if (m.captured != 0) fromFullList.push_back(m);
        }
        AnalyseChecks();
        ASSERT_EQ(checkCount, 0) << c.fen;
        const std::vector<Move> captures = GenerateQuiescence();
        EXPECT_EQ(Names(captures), c.captures) << c.fen;
        EXPECT_EQ(Names(captures), Names(fromFullList)) << c.fen;
    }
}

TEST_F(GenerateTest, NoLegalMoveLeavesThePointerAndCountsNothing) {
    struct Case {
        const char* fen;
        int checks;
    };
    const Case cases[] = {
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 1},   // mate
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},      // stalemate
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        Move sentinel;
        Move* list = &sentinel;
        int count = -1;
        GenerateMoves(list, count);
        EXPECT_EQ(count, 0) << c.fen;
        EXPECT_EQ(list, &sentinel) << c.fen;
        EXPECT_EQ(checkCount, c.checks) << c.fen;
        EXPECT_EQ(allocatedMoveLists, 0);
        EXPECT_EQ(KingHasLegalMove(kingSquare[sideToMove]), 0) << c.fen;
    }
    EXPECT_EQ(generateCalls, 2u);
    EXPECT_EQ(movesGenerated, 0u);
}

TEST_F(GenerateTest, ListsAreCountedUntilFreed) {
    Move* first = nullptr;
    Move* second = nullptr;
    int count = 0;
    GenerateMoves(first, count);
    GenerateCaptures(second, count);   // start position: no captures, no list
    EXPECT_EQ(count, 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(allocatedMoveLists, 1);
    Fen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    GenerateMoves(second, count);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(allocatedMoveLists, 2);
    FreeMoveList(first);
    FreeMoveList(second);
    FreeMoveList(nullptr);
    EXPECT_EQ(allocatedMoveLists, 0);

    // Lists deeper than one chunk come back and are reused.
    std::vector<Move*> lists;
    for (int i = 0; i < 300; ++i) {
        Move* list = nullptr;
        GenerateMoves(list, count);
        ASSERT_EQ(count, 7);
        lists.push_back(list);
    }
    EXPECT_EQ(allocatedMoveLists, 300);
    for (Move* list : lists) FreeMoveList(list);
    EXPECT_EQ(allocatedMoveLists, 0);
}

TEST_F(GenerateTest, ExistenceTestsAgreeWithTheGenerator) {
    struct Case {
        const char* fen;
        int kingMove;
        int blockable;   // -1 when the check is not a distant slider's
    };
    const Case cases[] = {
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 0, 0},
        {"R5k1/5ppp/8/2b5/8/8/8/6K1 b - - 0 1", 0, 1},    // bishop reaches f8
        {"R5k1/3n1ppp/8/8/8/8/8/6K1 b - - 0 1", 0, 1},    // knight reaches b8 or f8
        {"4r1k1/8/8/8/8/8/4K3/8 w - - 0 1", 1, 0},
        {"7k/8/8/8/r6K/3P4/2P5/8 w - - 0 1", 1, 1},
        {"7k/8/8/8/r6K/8/2P5/8 w - - 0 1", 1, 1},         // only the double push blocks
        {"7k/8/8/8/r6K/2n5/2P5/8 w - - 0 1", 1, 0},       // double push obstructed
        {"7k/8/8/8/r6K/8/5N2/4b3 w - - 0 1", 1, 0},       // the only blocker is pinned
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1, -1},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        AnalyseChecks();
        EXPECT_EQ(KingHasLegalMove(kingSquare[sideToMove]), c.kingMove) << c.fen;
        if (c.blockable >= 0) {
            ASSERT_EQ(checkCount, 1) << c.fen;
            EXPECT_EQ(CheckCanBeBlocked(checkers[0]), c.blockable) << c.fen;
        }
    }
}

TEST_F(GenerateTest, BufferGenerationMatchesWithoutAllocatingOrCounting) {
    Fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::vector<Move> moves = Generate();
    const uint32_t calls = generateCalls;
    const uint32_t generated = movesGenerated;
    Move buffer[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(buffer);
    ASSERT_EQ(count, 48);
    EXPECT_EQ(MoveNames(buffer, count), Names(moves));
    EXPECT_EQ(generateCalls, calls);
    EXPECT_EQ(movesGenerated, generated);
    EXPECT_EQ(allocatedMoveLists, 0);
}

// Positions that edit mode can build but chess cannot: no kings, pawns on
// the first and last ranks, many pieces. Generation and make/unmake must
// stay inside the tables.
TEST_F(GenerateTest, UnplayablePositionsStayInsideTheTables) {
    const char* fens[] = {
        "8/8/8/8/8/8/8/8 w - - 0 1",
        "P6P/8/8/3Q4/8/8/8/p6p w - - 0 1",
        "P6P/8/8/3q4/8/8/8/p6p b - - 0 1",
        "pppppppp/8/8/8/8/8/8/PPPPPPPP w - - 0 1",
        "PPPPPPPP/8/8/8/8/8/8/pppppppp b - - 0 1",
        "k7/8/8/8/8/8/8/KK6 w - - 0 1",
        "2Q1QQ2/Q6Q/1Q6/3Q4/Q6Q/3Q1Q2/1Q5Q/2Q1Q1Q1 w - - 0 1",
    };
    for (const char* fen : fens) {
        Fen(fen);
        const uint64_t key = hashKey[ply];
        const std::vector<Move> moves = Generate();
        for (const Move& m : moves) {
            EXPECT_TRUE(IsRealSquare(m.from) && IsRealSquare(m.to)) << fen << " " << MoveName(m);
            MakeMove(m);
            EXPECT_EQ(hashKey[ply], KeyFromScratch()) << fen << " " << MoveName(m);
            Generate();
            GenerateQuiescence();
            UnmakeMove();
            EXPECT_EQ(hashKey[ply], key);
        }
    }
}

}  // namespace

namespace {

// Every record of a matches b's, all five fields, in order.
bool SameRecords(const std::vector<Move>& a, const std::vector<Move>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameMove(a[i], b[i])) return false;
    }
    return true;
}

std::vector<Move> InOrder(const PieceListEntry* pieces, int n) {
    Move* list = nullptr;
    int count = 0;
    GenerateMovesInOrder(pieces, n, list, count);
    std::vector<Move> moves(list, list + count);
    if (count > 0) FreeMoveList(list);
    return moves;
}

// The tactical list, and the full list in a given piece order, against the
// full list, over random walks of the perft suite (positions not in check).
TEST_F(GenerateTest, TacticalListAndOrderedListAgreeWithTheFullList) {
    std::mt19937 random(11);
    int positions = 0;
    for (const std::string& fen : PerftSuiteFens()) {
        Fen(fen.c_str());
        RandomWalks(random, 2, 10, [&]() {
            AnalyseChecks();
            if (checkCount != 0) return true;
            ++positions;
            const std::vector<Move> all = Generate();
            std::vector<Move> tactical;
            for (const Move& m : all) {
                if ((m.captured | m.promotion) != 0) tactical.push_back(m);
            }
            AnalyseChecks();
            Move buffer[MOVE_BUFFER_SIZE];
            const int n = GenerateTacticalIntoBuffer(buffer);
            if (!SameRecords(std::vector<Move>(buffer, buffer + n), tactical)) {
                ADD_FAILURE() << "tactical list differs: " << fen;
                return false;
            }
            // The piece list's own order gives the full list; the reversed
            // order gives each piece's moves, the last piece's first.
            const int us = sideToMove;
            const int pieces = pieceCount[us];
            PieceListEntry order[16];
            std::copy(pieceList[us], pieceList[us] + pieces, order);
            std::vector<Move> reversed;
            for (int i = pieces - 1; i >= 0; --i) {
                for (const Move& m : all) {
                    if (m.from == order[i].square) reversed.push_back(m);
                }
            }
            std::reverse(order, order + pieces);
            if (!SameRecords(InOrder(pieceList[us], pieces), all) || !SameRecords(InOrder(order, pieces), reversed)) {
                ADD_FAILURE() << "ordered list differs: " << fen;
                return false;
            }
            return true;
        });
        if (HasFailure()) return;
    }
    EXPECT_GT(positions, 500);
}

}  // namespace
