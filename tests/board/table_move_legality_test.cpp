// The legality test of table moves decides each move without the legal
// list; it must accept exactly the moves of that list. Checked at positions
// of random games from the perft suites (checks, double checks, pins, en
// passant, castling and promotions all occur there): every listed move,
// and many altered and random ones, judged against the list.
#include "board_fixture.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "support/suite_positions.h"

namespace {

using ListedMoveTest = BoardTest;

bool InList(const std::vector<Move>& list, const Move& m) {
    return std::any_of(list.begin(), list.end(), [&](const Move& l) { return SameMove(l, m); });
}

// Codes a field may hold: nothing, every piece of both colours, and junk.
constexpr PieceCode kCodes[] = {0,   PAWN, PAWN | 1, KNIGHT, KNIGHT | 1, BISHOP, BISHOP | 1, ROOK,  ROOK | 1,
                                QUEEN, QUEEN | 1, KING, KING | 1, 1,   BORDER, 0x26,   255};
constexpr uint8_t kFlags[] = {0,  MOVE_DOUBLE_PUSH, MOVE_CASTLE_KING, MOVE_CASTLE_QUEEN, MOVE_CAPTURE | MOVE_EN_PASSANT,
                              MOVE_CAPTURE, MOVE_PROMOTION, MOVE_PROMOTION | MOVE_CAPTURE, MOVE_EN_PASSANT, 63};

Square RandomSquare(std::mt19937& random) {
    return MakeSquare(std::uniform_int_distribution<int>(1, 8)(random), std::uniform_int_distribution<int>(1, 8)(random));
}

// A listed move with one field (or two) changed.
Move Altered(const Move& m, std::mt19937& random) {
    Move a = m;
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    switch (pick(7)) {
        case 0: a.from = RandomSquare(random); break;
        case 1: a.to = RandomSquare(random); break;
        case 2: a.captured = kCodes[pick(std::size(kCodes))]; break;
        case 3: a.promotion = kCodes[pick(std::size(kCodes))]; break;
        case 4: a.flags = kFlags[pick(std::size(kFlags))]; break;
        case 5: a.flags = static_cast<uint8_t>(pick(64)); break;
        default:
            a.to = RandomSquare(random);
            a.captured = board[a.to];
            break;
    }
    return a;
}

Move RandomMove(std::mt19937& random) {
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Move m;
    m.from = RandomSquare(random);
    m.to = RandomSquare(random);
    // Mostly the fields a consistent record would carry, sometimes junk.
    m.captured = pick(4) == 0 ? kCodes[pick(std::size(kCodes))] : board[m.to];
    m.promotion = pick(6) == 0 ? kCodes[pick(std::size(kCodes))] : 0;
    m.flags = pick(3) == 0 ? kFlags[pick(std::size(kFlags))] : (m.captured != 0 ? MOVE_CAPTURE : 0);
    return m;
}

// Moves that look right but need not be legal: for every piece of either
// colour, each target its kind reaches on an empty board (blockers, pins
// and checks ignored), with the captured piece and flags that the board
// suggests; pawn pushes, double pushes, captures and en passant with and
// without each promotion; both castlings from the king's home.
std::vector<Move> LookalikeMoves() {
    std::vector<Move> moves;
    const Square ep = enPassantSquare[ply];
    auto add = [&](int from, int to, uint8_t flags) {
        if (!IsRealSquare(to)) return;
        const Square t = static_cast<Square>(to);
        const PieceCode captured = (flags & MOVE_EN_PASSANT) ? static_cast<PieceCode>(PAWN | Opponent(sideToMove)) : board[t];
        const uint8_t f = static_cast<uint8_t>(flags | (captured != 0 ? MOVE_CAPTURE : 0));
        moves.push_back(Move{static_cast<Square>(from), t, captured, 0, f});
    };
    constexpr int kLines[8] = {17, 15, -15, -17, 16, -16, 1, -1};
    constexpr int kJumps[8] = {33, 31, -31, -33, 18, -14, 14, -18};
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s) || board[s] == EMPTY) continue;
        const PieceCode piece = board[s];
        const int forward = (piece & 1) == WHITE ? 16 : -16;
        if (piece & PAWN) {
            const size_t first = moves.size();
            add(s, s + forward, 0);
            add(s, s + 2 * forward, MOVE_DOUBLE_PUSH);
            add(s, s + forward + 1, 0);
            add(s, s + forward - 1, 0);
            if (ep == s + forward + 1 || ep == s + forward - 1) add(s, ep, MOVE_EN_PASSANT);
            const size_t last = moves.size();
            for (size_t i = first; i < last; ++i) {
                for (PieceCode kind : {QUEEN, KNIGHT, ROOK, BISHOP}) {
                    Move m = moves[i];
                    m.promotion = static_cast<PieceCode>(kind | (piece & 1));
                    m.flags = static_cast<uint8_t>((m.flags & ~MOVE_DOUBLE_PUSH) | MOVE_PROMOTION);
                    moves.push_back(m);
                }
            }
        } else if (piece & KNIGHT) {
            for (int j : kJumps) add(s, s + j, 0);
        } else if (piece & KING) {
            for (int l : kLines) add(s, s + l, 0);
        } else {
            for (int l = 0; l < 8; ++l) {
                if (l < 4 ? !(piece & (BISHOP | QUEEN)) : !(piece & (ROOK | QUEEN))) continue;
                for (int t = s + kLines[l]; IsRealSquare(t); t += kLines[l]) add(s, t, 0);
            }
        }
    }
    // Every pawn of either colour onto the en-passant square.
    for (int s = 0; s < SQUARE_LIMIT && ep != NO_EN_PASSANT; ++s) {
        if (IsRealSquare(s) && (board[s] & PAWN)) add(s, ep, MOVE_EN_PASSANT);
    }
    for (const int home : {MakeSquare(5, 1), MakeSquare(5, 8)}) {
        moves.push_back(Move{static_cast<Square>(home), static_cast<Square>(home + 2), 0, 0, MOVE_CASTLE_KING});
        moves.push_back(Move{static_cast<Square>(home), static_cast<Square>(home - 2), 0, 0, MOVE_CASTLE_QUEEN});
    }
    return moves;
}

// Judges the listed moves, `alterations` altered copies of each and
// `randoms` random moves at the current position; counts into the tallies.
struct Tally {
    long listed = 0;
    long alteredLegal = 0;
    long rejected = 0;
    long lookalikes = 0;
    int inCheck = 0;
};

bool JudgeHere(std::mt19937& random, int alterations, int randoms, Tally& tally, const std::string& fen) {
    Move buffer[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(buffer);
    const std::vector<Move> list(buffer, buffer + count);
    tally.inCheck += checkCount > 0;
    auto judge = [&](const Move& m, const char* what) {
        const bool expected = InList(list, m);
        // Every listed move is plausible too (the search tests table moves
        // for legality alone).
        if (expected && !IsPlausibleMove(m)) {
            ADD_FAILURE() << fen << ": listed but implausible " << m.from << "-" << m.to;
            return false;
        }
        if (IsLegalMove(m) != expected) {
            std::string trail;
            for (int p = 0; p < ply; ++p) trail += std::to_string(gameMoves[p].from) + "-" + std::to_string(gameMoves[p].to) + " ";
            ADD_FAILURE() << fen << " after " << trail << ": " << what << " " << m.from << "-" << m.to << " captured "
                          << int(m.captured) << " promotion " << int(m.promotion) << " flags " << int(m.flags)
                          << (expected ? " refused" : " accepted");
            return false;
        }
        tally.rejected += !expected;
        return true;
    };
    for (const Move& m : list) {
        if (!judge(m, "listed")) return false;
        ++tally.listed;
        for (int i = 0; i < alterations; ++i) {
            const Move a = Altered(m, random);
            if (!judge(a, "altered")) return false;
            tally.alteredLegal += InList(list, a);
        }
    }
    for (const Move& m : LookalikeMoves()) {
        if (!judge(m, "lookalike")) return false;
        ++tally.lookalikes;
    }
    for (int i = 0; i < randoms; ++i) {
        if (!judge(RandomMove(random), "random")) return false;
    }
    return true;
}

// Every position of the tree to the depth.
bool JudgeTree(int depth, std::mt19937& random, Tally& tally, const std::string& fen) {
    if (!JudgeHere(random, 2, 8, tally, fen)) return false;
    if (depth == 0) return true;
    Move buffer[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(buffer);
    for (int i = 0; i < count; ++i) {
        MakeMove(buffer[i]);
        const bool ok = JudgeTree(depth - 1, random, tally, fen);
        UnmakeMove();
        if (!ok) return false;
    }
    return true;
}

// The whole tree two plies deep from the small positions of the tricky
// suite (en passant along a pinned rank, checks by the pawn just pushed,
// castling through and out of check), random games from all suites.
TEST_F(ListedMoveTest, AcceptsExactlyTheListedMoves) {
    std::mt19937 random(2024);
    Tally tally;
    for (const std::string& fen : ReadSuiteFens("perft-tricky.epd")) {
        ASSERT_TRUE(SetupFromFen(fen.c_str())) << fen;
        ASSERT_TRUE(JudgeTree(2, random, tally, fen));
    }
    for (const std::string& fen : PerftSuiteFens()) {
        ASSERT_TRUE(SetupFromFen(fen.c_str())) << fen;
        ASSERT_TRUE(RandomWalks(random, 3, 40, [&]() { return JudgeHere(random, 6, 60, tally, fen); }));
    }
    EXPECT_GT(tally.listed, 100000);
    EXPECT_GT(tally.alteredLegal, 1000);   // altered into another listed move
    EXPECT_GT(tally.rejected, 500000);
    EXPECT_GT(tally.inCheck, 200);
}

// Pinned pieces and pawns that could end a check but may not.
TEST_F(ListedMoveTest, PinnedDefendersAgainstTheList) {
    std::mt19937 random(9);
    Tally tally;
    for (const char* fen : {
             "7k/8/4b3/8/8/8/K1P4r/8 w - - 0 1",          // c2-c4 would block, c2 is pinned on the rank
             "7k/8/8/8/1K5r/2P5/8/4b3 w - - 0 1",         // c3-c4 would block, c3 is pinned on the diagonal
             "7k/8/8/8/8/2b5/8/K1R4q w - - 0 1",          // the pinned rook may not take the checker
             "8/8/8/4k3/3Pp3/8/8/4R1K1 b - d3 0 1",       // e4xd3 would take the checker, e4 is pinned
             "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",         // en passant along the king's rank
             "r3k2r/8/8/8/8/8/8/R3K1r1 w Qkq - 0 1",      // castling out of check
             "r3k2r/8/8/8/8/5b2/8/R3K2R w KQkq - 0 1",    // castling through an attacked square
         }) {
        ASSERT_TRUE(SetupFromFen(fen)) << fen;
        ASSERT_TRUE(JudgeHere(random, 20, 200, tally, fen));
    }
}

// Cells off the board and squares beyond the tables are refused, not read.
TEST_F(ListedMoveTest, RefusesSquaresOffTheBoard) {
    ASSERT_TRUE(SetupFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    const Square e1 = MakeSquare(5, 1);
    for (const Move& m : {Move{e1, 0, 0, 0, 0}, Move{0, e1, 0, 0, 0}, Move{e1, 9, 0, 0, 0}, Move{e1, 153, 0, 0, 0},
                          Move{e1, 191, 0, 0, 0}, Move{4000, 5000, 0, 0, 0}, Move{e1, 65535, 0, 0, MOVE_CASTLE_KING}}) {
        EXPECT_FALSE(IsLegalMove(m)) << m.from << "-" << m.to;
    }
}

}  // namespace

// The quick test of a move from elsewhere: mover, destination and capture
// as the move says, nothing more.
TEST_F(ListedMoveTest, MovePlausibility) {
    ResetBoard();
    sideToMove = WHITE;
    board[Sq("e2")] = PAWN | WHITE;
    board[Sq("g1")] = KNIGHT | WHITE;
    board[Sq("d5")] = KNIGHT;
    board[Sq("f2")] = PAWN | WHITE;
    board[Sq("e5")] = PAWN | WHITE;
    struct Case {
        const char* name;
        Move move;
        bool plausible;
    };
    const Case cases[] = {
        {"quiet to empty", {Sq("g1"), Sq("f3"), 0, 0, 0}, true},
        {"quiet onto own piece", {Sq("g1"), Sq("e2"), 0, 0, 0}, false},
        {"quiet onto their piece", {Sq("g1"), Sq("d5"), 0, 0, 0}, false},
        {"capture of their piece", {Sq("e2"), Sq("d5"), KNIGHT, 0, MOVE_CAPTURE}, true},
        {"capture of own piece", {Sq("g1"), Sq("f2"), PAWN | WHITE, 0, MOVE_CAPTURE}, false},
        {"capture of an empty square", {Sq("g1"), Sq("f3"), KNIGHT, 0, MOVE_CAPTURE}, false},
        {"en passant onto empty", {Sq("e5"), Sq("d6"), PAWN, 0, MOVE_CAPTURE | MOVE_EN_PASSANT}, true},
        {"from an empty square", {Sq("e3"), Sq("e4"), 0, 0, 0}, false},
        {"their piece moves", {Sq("d5"), Sq("c3"), 0, 0, 0}, false},
        {"off-board destination", {Sq("g1"), 0, 0, 0, 0}, false},
        {"out-of-range squares", {4000, 5000, 0, 0, 0}, false},
        // Not a legality test: a capture flag with nothing captured passes.
        {"capture flag, captured 0", {Sq("g1"), Sq("f3"), 0, 0, MOVE_CAPTURE}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlausibleMove(c.move), c.plausible) << c.name;
    sideToMove = BLACK;
    EXPECT_TRUE(IsPlausibleMove(Move{Sq("d5"), Sq("c3"), 0, 0, 0}));
    EXPECT_TRUE(IsPlausibleMove(Move{Sq("d5"), Sq("e3"), 0, 0, 0}));
    EXPECT_FALSE(IsPlausibleMove(Move{Sq("g1"), Sq("f3"), 0, 0, 0}));
}

// Probed moves are used only when they are legal in the position.
TEST_F(ListedMoveTest, OnlyGeneratedMovesPass) {
    // White: Ke1 Ra1 Ng1 pawns e5 b7; black: Ke8 pawn d5 (just pushed), Rh8.
    ASSERT_TRUE(SetupFromFen("r3k2r/1P6/8/3pP3/8/8/8/R3K1N1 w Qk d6 0 1"));
    struct Case {
        const char* name;
        Move move;
        bool legal;
    };
    const Case cases[] = {
        {"knight move", {Sq("g1"), Sq("f3"), 0, 0, 0}, true},
        {"en passant", {Sq("e5"), Sq("d6"), PAWN, 0, MOVE_CAPTURE | MOVE_EN_PASSANT}, true},
        {"queen-side castling", {Sq("e1"), Sq("c1"), 0, 0, MOVE_CASTLE_QUEEN}, true},
        {"knight promotion capture", {Sq("b7"), Sq("a8"), ROOK, KNIGHT | WHITE, MOVE_PROMOTION | MOVE_CAPTURE}, true},
        {"capture of an empty square", {Sq("g1"), Sq("f3"), KNIGHT, 0, MOVE_CAPTURE}, false},
        {"capture flag without victim", {Sq("g1"), Sq("f3"), 0, 0, MOVE_CAPTURE}, false},
        {"castling by a non-king", {Sq("g1"), Sq("e2"), 0, 0, MOVE_CASTLE_KING}, false},
        {"king-side castling without the right", {Sq("e1"), Sq("g1"), 0, 0, MOVE_CASTLE_KING}, false},
        {"bogus en passant", {Sq("e5"), Sq("f6"), PAWN, 0, MOVE_CAPTURE | MOVE_EN_PASSANT}, false},
        {"promotion off the last rank", {Sq("e5"), Sq("e6"), 0, KNIGHT | WHITE, MOVE_PROMOTION}, false},
        {"promotion of a non-pawn", {Sq("g1"), Sq("h3"), 0, KNIGHT | WHITE, MOVE_PROMOTION}, false},
        {"wrong captured piece", {Sq("b7"), Sq("a8"), KNIGHT, QUEEN | WHITE, MOVE_PROMOTION | MOVE_CAPTURE}, false},
        {"quiet pawn push", {Sq("e5"), Sq("e6"), 0, 0, 0}, true},
        {"black's move", {Sq("d5"), Sq("d4"), 0, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLegalMove(c.move), c.legal) << c.name;
}
