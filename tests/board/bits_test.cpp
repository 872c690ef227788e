// The occupancy words against the board, and the check, pin and attack
// analyses (which read those words) against plain walks over the board
// array, at positions met on random games from the perft suites.
#include "board/key_after.h"
#include "board_fixture.h"
#include "hash/transposition.h"
#include "support/suite_positions.h"

namespace {

using BitsTest = BoardTest;

constexpr int kDiagonalSteps[4] = {17, 15, -15, -17};
constexpr int kOrthogonalSteps[4] = {16, -16, 1, -1};
constexpr int kKnightSteps[8] = {33, 31, -31, -33, 18, -14, 14, -18};

int KindSlot(PieceCode piece) {
    for (int k = 0; k < 6; ++k) {
        if (piece & (PAWN << k)) return k;
    }
    return -1;
}

// Bit of a real square in the a1 = 0 .. h8 = 63 order.
uint64_t Bit(int s) { return uint64_t{1} << ((RankOf(static_cast<Square>(s)) - 1) * 8 + FileOf(static_cast<Square>(s)) - 1); }

// Empty string when the words match the board, else what differs.
std::string BitsAgainstBoard() {
    uint64_t occupied = 0;
    uint64_t kinds[2][6] = {};
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s) || board[s] == EMPTY) continue;
        occupied |= Bit(s);
        kinds[board[s] & 1][KindSlot(board[s])] |= Bit(s);
    }
    std::string faults;
    if (occupied != occupiedSquares) faults += "occupancy ";
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < 6; ++k) {
            if (kinds[c][k] != pieceBits[c][k]) faults += "colour " + std::to_string(c) + " kind " + std::to_string(k) + " ";
        }
    }
    return faults;
}

// First non-empty cell from s along step (a border cell ends the line).
int FirstFrom(int s, int step) {
    int t = s + step;
    while (board[t] == EMPTY) t += step;
    return t;
}

struct Analysis {
    int count = 0;
    CheckerInfo recorded[2];
    int16_t pins[SQUARE_LIMIT] = {};
};

// Checkers in the order diagonal d, orthogonal d (d = 0..3), knights in
// jump order, pawns; pins of our pieces with the direction from the king.
Analysis ReferenceAnalysis() {
    Analysis a;
    const Colour us = sideToMove;
    const Colour them = Opponent(us);
    const int k = kingSquare[us];
    auto record = [&a](int square, int direction) {
        if (a.count < 2) a.recorded[a.count] = CheckerInfo{static_cast<Square>(square), static_cast<int16_t>(direction)};
        ++a.count;
    };
    auto line = [&](int step, PieceCode kinds) {
        const int s = FirstFrom(k, step);
        if (board[s] == BORDER) return;
        if ((board[s] & 1) == them) {
            if (board[s] & kinds) record(s, step);
            return;
        }
        const int t = FirstFrom(s, step);
        if (board[t] != BORDER && (board[t] & 1) == them && (board[t] & kinds)) a.pins[s] = static_cast<int16_t>(step);
    };
    for (int d = 0; d < 4; ++d) {
        line(kDiagonalSteps[d], BISHOP | QUEEN);
        line(kOrthogonalSteps[d], ROOK | QUEEN);
    }
    for (int step : kKnightSteps) {
        if (IsRealSquare(k + step) && board[k + step] == (KNIGHT | them)) record(k + step, 0);
    }
    for (int step : {pawnCaptureDirections[us][0], pawnCaptureDirections[us][1]}) {
        if (IsRealSquare(k + step) && board[k + step] == (PAWN | them)) record(k + step, 0);
    }
    return a;
}

bool ReferenceAttacked(int square, Colour a) {
    for (int d = 0; d < 4; ++d) {
        const int s = FirstFrom(square, kDiagonalSteps[d]);
        if (board[s] != BORDER && (board[s] & 1) == a && (board[s] & (BISHOP | QUEEN))) return true;
        const int t = FirstFrom(square, kOrthogonalSteps[d]);
        if (board[t] != BORDER && (board[t] & 1) == a && (board[t] & (ROOK | QUEEN))) return true;
        if (board[square + kDiagonalSteps[d]] == (KING | a) || board[square + kOrthogonalSteps[d]] == (KING | a)) return true;
    }
    for (int step : kKnightSteps) {
        const int s = square + step;
        if (s >= 0 && s < BOARD_CELLS && board[s] == (KNIGHT | a)) return true;
    }
    // A pawn of a stands one rank behind, as seen from a's side.
    const int behind = a == WHITE ? -16 : 16;
    return board[square + behind + 1] == (PAWN | a) || board[square + behind - 1] == (PAWN | a);
}

std::string CompareAnalysis(const std::string& where) {
    const Analysis expected = ReferenceAnalysis();
    AnalyseChecks();
    std::string faults;
    if (checkCount != expected.count) faults += "check count ";
    for (int i = 0; i < expected.count && i < 2; ++i) {
        if (checkers[i].square != expected.recorded[i].square || checkers[i].direction != expected.recorded[i].direction)
            faults += "checker " + std::to_string(i) + " ";
    }
    for (int i = expected.count; i < 2; ++i) {
        if (checkers[i].direction != 0) faults += "stale checker direction ";
    }
    uint64_t pinned = 0;
    for (int i = 0; i < pieceCount[sideToMove]; ++i) {
        const Square s = pieceList[sideToMove][i].square;
        if (pinDirection[s] != expected.pins[s]) faults += "pin at " + SquareName(s) + " ";
        if (expected.pins[s] != 0) pinned |= Bit(s);
    }
    if (pinned != pinnedSquareBits) faults += "pinned squares ";
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s)) continue;
        for (Colour a : {WHITE, BLACK}) {
            if ((IsAttacked(static_cast<Square>(s), a) != 0) != ReferenceAttacked(s, a))
                faults += "attack on " + SquareName(static_cast<Square>(s)) + " ";
        }
    }
    return faults.empty() ? "" : where + ": " + faults;
}

// Position text for failure messages: the moves of the walk so far.
std::string Trail() {
    std::string text;
    for (int p = 0; p < ply; ++p) text += MoveName(gameMoves[p]) + " ";
    return text;
}

TEST_F(BitsTest, OccupancyFollowsEveryMakeAndUnmake) {
    const std::vector<std::string> fens = PerftSuiteFens();
    ASSERT_GT(fens.size(), 100u);
    std::mt19937 random(7);
    for (const std::string& fen : fens) {
        Fen(fen.c_str());
        ASSERT_EQ(BitsAgainstBoard(), "") << fen << " after set-up";
        RandomWalks(random, 2, 40, [&]() {
            // Every legal move here, made and taken back.
            for (const Move& m : Generate()) {
                MakeMove(m);
                std::string faults = BitsAgainstBoard();
                UnmakeMove();
                if (faults.empty()) faults = BitsAgainstBoard();
                if (!faults.empty()) {
                    ADD_FAILURE() << fen << " | " << Trail() << "| " << MoveName(m) << ": " << faults;
                    return false;
                }
            }
            return true;
        });
    }
    ResetBoard();
    EXPECT_EQ(occupiedSquares, 0u);
    EXPECT_EQ(BitsAgainstBoard(), "");
}

TEST_F(BitsTest, CheckPinAndAttackAnalysesAgreeWithBoardWalks) {
    const std::vector<std::string> fens = PerftSuiteFens();
    std::mt19937 random(11);
    int checks = 0;
    int doubleChecks = 0;
    int pinned = 0;
    for (const std::string& fen : fens) {
        Fen(fen.c_str());
        RandomWalks(random, 3, 60, [&]() {
            const std::string faults = CompareAnalysis(fen + " | " + Trail());
            if (!faults.empty()) {
                ADD_FAILURE() << faults;
                return false;
            }
            checks += checkCount > 0;
            doubleChecks += checkCount > 1;
            for (int i = 0; i < pieceCount[sideToMove]; ++i) pinned += pinDirection[pieceList[sideToMove][i].square] != 0;
            return true;
        });
    }
    // The walks must have met the cases that matter.
    EXPECT_GT(checks, 100);
    EXPECT_GT(doubleChecks, 0);
    EXPECT_GT(pinned, 100);
}

// Pins are cleared for every square, not only where our pieces stand now.
TEST_F(BitsTest, PinsOfAnEarlierAnalysisAreGone) {
    Fen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    AnalyseChecks();
    ASSERT_EQ(pinDirection[Sq("e2")], 16);
    Fen("4r1k1/8/8/8/8/8/8/4K3 w - - 0 1");
    AnalyseChecks();
    for (int s = 0; s < SQUARE_LIMIT; ++s) EXPECT_EQ(pinDirection[s], 0) << s;
}

}  // namespace

namespace {

// The key the cache fetch aims at is the real key after the move for every
// move that keeps the castling rights and is no promotion or en passant;
// and odd records are looked at without a word or a change.
TEST_F(BitsTest, FetchKeyOfAMoveIsTheKeyAfterIt) {
    std::mt19937 random(5);
    int exact = 0;
    for (const std::string& fen : PerftSuiteFens()) {
        Fen(fen.c_str());
        RandomWalks(random, 1, 30, [&]() {
            for (const Move& m : Generate()) {
                const uint8_t rights = castlingRights[ply];
                const uint64_t estimate = KeyAfterEstimate(m);
                MakeMove(m);
                const bool plain = castlingRights[ply] == rights &&
                                   (m.flags & (MOVE_PROMOTION | MOVE_EN_PASSANT | MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN)) == 0;
                const uint64_t after = hashKey[ply];
                UnmakeMove();
                if (plain && estimate != after) {
                    ADD_FAILURE() << fen << " " << MoveName(m);
                    return false;
                }
                exact += plain;
            }
            return true;
        });
    }
    EXPECT_GT(exact, 10000);

    Fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const uint64_t key = hashKey[ply];
    testing::internal::CaptureStdout();
    for (const Move& m : {Move{Sq("e3"), Sq("e4"), 0, 0, 0}, Move{0, 0, 0, 0, 0}, Move{4000, 5000, 0, 0, 0},
                          Move{Sq("e1"), 191, 0, 0, 0}, Move{Sq("e1"), 9, 0, 0, MOVE_DOUBLE_PUSH}}) {
        KeyAfterEstimate(m);
        TtPrefetchAfter(m);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(hashKey[ply], key);
    EXPECT_EQ(BitsAgainstBoard(), "");
}

}  // namespace

// The inline count (the portable build's) against a bit-by-bit count, on
// the edge words and on words of every density.
TEST(BitCount, CountsEveryBit) {
    auto slow = [](uint64_t x) {
        int n = 0;
        for (; x != 0; x >>= 1) n += static_cast<int>(x & 1);
        return n;
    };
    std::mt19937_64 random(5);
    std::vector<uint64_t> words = {0, ~uint64_t{0}, uint64_t{1}, uint64_t{1} << 63, 0x5555555555555555ull};
    for (int i = 0; i < 2000; ++i) {
        uint64_t w = random();
        for (int k = i % 4; k > 0; --k) w &= random();   // sparser words
        words.push_back(w);
    }
    for (const uint64_t w : words) EXPECT_EQ(board_bits::BitCount(w), slow(w)) << std::hex << w;
}
