// The perft's own paths beside the generator's: the legal list counted
// without writing it (CountLegalMoves, with either way of counting bits) and
// written into the caller's buffer (GenerateMovesIntoBuffer) must agree with
// GenerateMoves on every position, and the walk built on them with a walk of
// GenerateMoves's lists.
#include "board_fixture.h"

#include <array>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "board/perft.h"
#include "support/suite_positions.h"

namespace {

using PerftTest = BoardTest;

// How often the positions compared held what the count must get right.
enum Feature { POSITIONS, CHECKS, DOUBLE_CHECKS, PINS, EN_PASSANT, PROMOTIONS, CASTLINGS, FEATURES };
using Seen = std::array<long, FEATURES>;

bool HasFlag(const std::vector<Move>& moves, uint8_t flag) {
    for (const Move& m : moves) {
        if (m.flags & flag) return true;
    }
    return false;
}

// Compares the three at the current position; false after a reported
// difference.
bool AgreesHere(Seen& seen, const std::string& where) {
    const std::vector<Move> list = Generate();
    const uint32_t calls = generateCalls;
    const uint32_t generated = movesGenerated;
    ++seen[POSITIONS];
    seen[CHECKS] += checkCount == 1;
    seen[DOUBLE_CHECKS] += checkCount == 2;
    seen[PINS] += pinnedSquareBits != 0;
    seen[EN_PASSANT] += HasFlag(list, MOVE_EN_PASSANT);
    seen[PROMOTIONS] += HasFlag(list, MOVE_PROMOTION);
    seen[CASTLINGS] += HasFlag(list, MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN);

    MoveBuffer buffer;
    const int written = GenerateMovesIntoBuffer(buffer.Moves());
    const int counted = CountLegalMoves();
    const int portable = CountLegalMovesWithBitCount();
    EXPECT_EQ(generateCalls, calls) << where;
    EXPECT_EQ(movesGenerated, generated) << where;
    const std::vector<Move> copy(buffer.Moves(), buffer.Moves() + written);
    const int listed = static_cast<int>(list.size());
    if (Names(copy) != Names(list) || counted != listed || portable != listed) {
        ADD_FAILURE() << where << ": " << listed << " listed, " << written << " written, " << counted << " and "
                      << portable << " counted";
        return false;
    }
    return true;
}

std::string Trail(const std::string& fen) {
    std::string trail = fen + " after";
    for (int p = 0; p < ply; ++p) trail += " " + MoveName(gameMoves[p]);
    return trail;
}

// Every position of the tree to the depth.
bool AgreesInTree(int depth, Seen& seen, const std::string& fen) {
    if (!AgreesHere(seen, Trail(fen))) return false;
    if (depth == 0) return true;
    for (const Move& m : Generate()) {
        MakeMove(m);
        const bool ok = AgreesInTree(depth - 1, seen, fen);
        UnmakeMove();
        if (!ok) return false;
    }
    return true;
}

// The leaves by GenerateMoves's lists alone, the last ply by their lengths.
uint64_t ListWalk(int depth) {
    const std::vector<Move> moves = Generate();
    if (depth == 1) return moves.size();
    uint64_t leaves = 0;
    for (const Move& m : moves) {
        MakeMove(m);
        leaves += ListWalk(depth - 1);
        UnmakeMove();
    }
    return leaves;
}

// The whole tree two plies deep from the small positions of the tricky
// suite (en passant along a pinned rank, checks by the pawn just pushed,
// castling through and out of check), random games from every position of
// the data files.
TEST_F(PerftTest, CountAndBufferAgreeWithTheList) {
    Seen seen{};
    for (const std::string& fen : ReadSuiteFens("perft-tricky.epd")) {
        ASSERT_TRUE(SetupFromFen(fen.c_str())) << fen;
        ASSERT_TRUE(AgreesInTree(2, seen, fen));
    }
    std::mt19937 random(77);
    std::vector<std::string> fens = PerftSuiteFens();
    for (const char* file : {"openings.epd", "wac.epd", "bk.epd"}) {
        const std::vector<std::string> more = ReadSuiteFens(file);
        fens.insert(fens.end(), more.begin(), more.end());
    }
    for (const std::string& fen : fens) {
        ASSERT_TRUE(SetupFromFen(fen.c_str())) << fen;
        ASSERT_TRUE(RandomWalks(random, 3, 80, [&]() { return AgreesHere(seen, Trail(fen)); }));
    }
    // The least of each the positions held (they are the same on every run).
    const Seen least = {200000, 5000, 25, 10000, 500, 2000, 5000};
    for (int f = 0; f < FEATURES; ++f) EXPECT_GT(seen[f], least[f]) << "feature " << f;
}

// Positions edit mode can build but chess cannot, and the corners of the
// rules: the count follows the list there too.
TEST_F(PerftTest, CountAgreesOnUnplayablePositions) {
    Seen seen{};
    for (const char* fen : {
             "8/8/8/8/8/8/8/8 w - - 0 1",                                  // no kings
             "P6P/8/8/3Q4/8/8/8/p6p w - - 0 1",                            // pawns on the end ranks
             "P6P/8/8/3q4/8/8/8/p6p b - - 0 1",
             "pppppppp/8/8/8/8/8/8/PPPPPPPP w - - 0 1",
             "PPPPPPPP/8/8/8/8/8/8/pppppppp b - - 0 1",
             "k7/8/8/8/8/8/8/KK6 w - - 0 1",                               // two kings
             "2Q1QQ2/Q6Q/1Q6/3Q4/Q6Q/3Q1Q2/1Q5Q/2Q1Q1Q1 w - - 0 1",         // sixteen queens
             "4k3/8/8/8/8/8/8/r3K2R w K - 0 1",                            // castling along a checking rank
             "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",                          // en passant opening the rank
             "8/8/8/4k3/3Pp3/8/8/4R1K1 b - d3 0 1",                        // the taker pinned on the file
             "4k3/8/8/2Pp4/8/8/8/4K3 w - d6 0 1",
             "8/8/8/4k3/2pP4/8/8/4K3 b - d3 0 1",                          // taking the checking pawn
             "7k/8/8/8/1K5r/2P5/8/4b3 w - - 0 1",                          // a pinned pawn that would block
             "3r3k/8/8/8/3R4/8/3K4/8 w - - 0 1",                           // a pinned rook along its pin
             "4k3/1P6/8/8/8/8/6p1/4K2R w K - 0 1",                         // promotions
             "4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1",                          // double checks
             "4k3/8/8/8/1b6/8/8/4K2r w - - 0 1",  
         }) {
        Fen(fen);
        ASSERT_TRUE(AgreesInTree(1, seen, fen));
    }
}

// More checkers than the analysis keeps: no list and the error line, from
// both perft paths as from GenerateMoves.
TEST_F(PerftTest, ThirdCheckerIsReportedByBothPaths) {
    Fen("4r1k1/8/8/b7/8/3n4/8/4K3 w - - 0 1");
    MoveBuffer buffer;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GenerateMovesIntoBuffer(buffer.Moves()), 0);
    EXPECT_EQ(CountLegalMoves(), 0);
    EXPECT_EQ(CountLegalMovesWithBitCount(), 0);
    EXPECT_EQ(Perft(2), 0u);
    std::string reports;
    for (int i = 0; i < 4; ++i) reports += "Error (times in check): 3\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), reports);
}

// The walk against one made of GenerateMoves's lists alone, three plies
// deep from every position of the perft suites, and split by root move.
TEST_F(PerftTest, WalkAgreesWithTheListWalk) {
    for (const std::string& fen : PerftSuiteFens()) {
        Fen(fen.c_str());
        EXPECT_EQ(Perft(3), ListWalk(3)) << fen;
    }
    // Each root move with its leaves, in the order the walk visits them
    // (taking back a capture reorders the piece list, and so a later list).
    Fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    static std::vector<std::pair<Move, uint64_t>> divided;
    divided.clear();
    EXPECT_EQ(PerftDivide(3, [](const Move& m, uint64_t leaves) { divided.emplace_back(m, leaves); }), 97862u);
    ASSERT_EQ(divided.size(), 48u);
    for (const auto& [move, leaves] : divided) {
        MakeMove(move);
        EXPECT_EQ(leaves, ListWalk(2)) << MoveName(move);
        UnmakeMove();
    }
}

}  // namespace
