/*
 * Checks the position hash keys from the bottom up: the 48-bit random sequence, the key tables
 * filled from it, and the keys that set-up and moves combine from those tables by XOR. The
 * expected table contents come from a second generator built on the C library, drawn in the same
 * order as the code under test. The tables are globals shared by the whole program, so each test
 * that reads them first regenerates them with a seed of its own. The position tests also reset the
 * game state before and after they run, because ply, board and hashKey are global too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "board/keys.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/setup.h"
#include "support/capture_output.h"
#include "support/squares.h"

namespace {

// Independent source of the 48-bit sequence: the C library's erand48.
struct LibraryGenerator {
    // The 48-bit state in the layout erand48 expects, lowest 16 bits first. Each draw advances it
    // in place, so two readers of one generator would split the sequence between them.
    unsigned short state[3];
    explicit LibraryGenerator(uint32_t seed) {
        // srand48 puts this same constant in the low word and the seed in the upper 32 bits. Seed
        // 424242 (0x67932) gives the state {0x330E, 0x7932, 0x0006}.
        state[0] = 0x330E;
        state[1] = static_cast<unsigned short>(seed & 0xFFFF);
        state[2] = static_cast<unsigned short>(seed >> 16);
    }
    uint32_t Word() {
        for (;;) {
            // A draw is below 1, so the truncated product is at most 4294967294. A draw small
            // enough to truncate to 0 is thrown away and the next one taken, which shifts the rest
            // of the sequence; the tested generator has to skip in the same way to stay in step.
            const uint32_t w = static_cast<uint32_t>(erand48(state) * 4294967295.0);
            if (w != 0) return w;
        }
    }
    uint64_t Key() {
        // The low half is drawn in a statement of its own because C++ does not fix the order in
        // which the operands of | are evaluated. Two calls in one expression could swap the
        // halves.
        const uint64_t low = Word();
        return (static_cast<uint64_t>(Word()) << 32) | low;
    }
};

// The index follows the order in which keys are drawn for one square, pawn first and king last.
// Reordering the entries breaks the comparison with the reference sequence.
uint64_t (*const kPieceTables[6])[SQUARE_LIMIT] = {pawnHashTable, knightHashTable, bishopHashTable,
                                                   rookHashTable, queenHashTable, kingHashTable};

}  // namespace

TEST(Random48, MatchesLibraryErand48BitForBit) {
    for (uint32_t seed : {0u, 1u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu, 1700000000u}) {
        SeedRandom48(seed);
        LibraryGenerator reference(seed);
        for (int i = 0; i < 2000; ++i) {
            const double expected = erand48(reference.state);
            // Both sides take one raw draw per pass, without the rejection of zero in Word. The
            // doubles are compared exactly, since a difference in the last bit could change a
            // truncated key.
            const double actual = NextRandom48();
            ASSERT_EQ(actual, expected) << "seed " << seed << " draw " << i;
            ASSERT_GE(actual, 0.0);
            ASSERT_LT(actual, 1.0);
        }
    }
}

TEST(HashKeys, FixedSeedFillsTablesInGenerationOrder) {
    const uint32_t seed = 424242;
    // Dirty an off-board entry: generation must leave only the 64 squares filled.
    pawnHashTable[WHITE][0] = 77;
    // Like entry 0 above, this index is no real square, so the sweep below expects generation to
    // have set it back to zero.
    kingHashTable[BLACK][SQUARE_LIMIT - 1 - 8] = 77;
    GenerateHashKeysWithSeed(seed);

    LibraryGenerator reference(seed);
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const Square s = MakeSquare(file, rank);
            for (int kind = 0; kind < 6; ++kind) {
                // The macro evaluates its arguments once, so each assertion moves the reference on
                // by exactly one key. White is drawn before black, twelve keys per square.
                ASSERT_EQ(kPieceTables[kind][WHITE][s], reference.Key()) << kind << " white " << s;
                ASSERT_EQ(kPieceTables[kind][BLACK][s], reference.Key()) << kind << " black " << s;
            }
        }
        // Drawn after the file's eight squares: the key of file 1 follows 8 * 12 = 96 piece keys.
        ASSERT_EQ(enPassantHashTable[file], reference.Key()) << "file " << file;
    }
    EXPECT_EQ(movedHash, reference.Key());
    EXPECT_EQ(castlingHashTable[WHITE][0], reference.Key());
    EXPECT_EQ(castlingHashTable[WHITE][1], reference.Key());
    EXPECT_EQ(castlingHashTable[BLACK][0], reference.Key());
    EXPECT_EQ(castlingHashTable[BLACK][1], reference.Key());

    int filled = 0;
    for (int kind = 0; kind < 6; ++kind) {
        for (int colour = 0; colour < 2; ++colour) {
            for (int s = 0; s < SQUARE_LIMIT; ++s) {
                const uint64_t key = kPieceTables[kind][colour][s];
                if (!IsRealSquare(s)) {
                    ASSERT_EQ(key, 0u) << "off-board square " << s;
                    continue;
                }
                ++filled;
                // Neither half may be zero, which follows from rejecting zero words; a test for a
                // nonzero whole key would miss one empty half.
                ASSERT_NE(HashLow(key), 0u);
                ASSERT_NE(HashHigh(key), 0u);
            }
        }
    }
    // 6 kinds * 2 colours * 64 squares = 768.
    EXPECT_EQ(filled, 768);
    EXPECT_EQ(enPassantHashTable[0], 0u);

    // Same seed, same keys.
    const uint64_t first = knightHashTable[BLACK][Sq("c6")];
    // Another seed in between overwrites the tables, so the match that follows cannot come from
    // keys left standing.
    GenerateHashKeysWithSeed(seed + 1);
    EXPECT_NE(knightHashTable[BLACK][Sq("c6")], first);
    GenerateHashKeysWithSeed(seed);
    EXPECT_EQ(knightHashTable[BLACK][Sq("c6")], first);
}

// Make and the key estimate read a ply's en-passant key by its square:
// after each generation every square a double push can pass holds its
// file's key, and "no square" none.
TEST(HashKeys, EnPassantSquareKeysFollowTheFileKeys) {
    // The second seed shows that the keys by square are renewed with the file keys and not kept
    // from the first generation.
    for (uint32_t seed : {424242u, 7u}) {
        GenerateHashKeysWithSeed(seed);
        EXPECT_EQ(enPassantSquareKey[NO_EN_PASSANT], 0u);
        for (int file = 1; file <= 8; ++file) {
            // A white double push passes rank 3, a black one rank 6.
            for (int rank : {3, 6}) {
                ASSERT_EQ(enPassantSquareKey[MakeSquare(file, rank)], enPassantHashTable[file])
                    << "seed " << seed << " file " << file << " rank " << rank;
            }
        }
    }
}

TEST(HashKeys, EnvironmentSeedReplacesClock) {
    GenerateHashKeysWithSeed(987654);
    const uint64_t expected = queenHashTable[WHITE][Sq("d1")];

    setenv("VELMORO_SEED", "987654", 1);
    // Replaces the expected keys first; otherwise the comparison would hold even if
    // GenerateHashKeys did nothing.
    GenerateHashKeysWithSeed(1);
    GenerateHashKeys();
    EXPECT_EQ(queenHashTable[WHITE][Sq("d1")], expected);

    // Not an integer: the clock seeds.
    setenv("VELMORO_SEED", "98x", 1);
    // The clock may tick during generation, so its seed is known only to lie between the two
    // readings. Each second in that range is tried until one reproduces the key.
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    GenerateHashKeys();
    const uint64_t clockKey = queenHashTable[WHITE][Sq("d1")];
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    bool matched = false;
    for (uint32_t t = before; t <= after; ++t) {
        GenerateHashKeysWithSeed(t);
        matched = matched || queenHashTable[WHITE][Sq("d1")] == clockKey;
    }
    EXPECT_TRUE(matched);
    // The environment belongs to the process, so a value left here would reach later calls of
    // GenerateHashKeys.
    unsetenv("VELMORO_SEED");
}

// A duplicate is reported once for each of its holders, in generation order: the key of file A
// comes before the king key on b3 because file a is completed first. A zero key is reported even
// though it gives a single line.
TEST(HashKeys, UniquenessCheckReportsForcedFaultsInCheckOrder) {
    struct Case {
        const char* name;
        void (*force)();
        const char* expected;
    };
    const Case cases[] = {
        {"clean", [] {}, ""},
        {"side key equals a castling key", [] { movedHash = castlingHashTable[WHITE][1]; },
         "ERROR: movedHash not unique\n"
         "ERROR: castlingHashTable[ White ][ 1 ] not unique\n"},
        {"en-passant key equals a piece key of a later file",
         [] { enPassantHashTable[1] = kingHashTable[BLACK][Sq("b3")]; },
         "ERROR: enPassantHashTable[ A ] not unique\n"
         "ERROR: kingHashTable[ Black ][ b3 ] not unique\n"},
        {"two piece keys on one square",
         [] { rookHashTable[WHITE][Sq("h8")] = pawnHashTable[BLACK][Sq("h8")]; },
         "ERROR: pawnHashTable[ Black ][ h8 ] not unique\n"
         "ERROR: rookHashTable[ White ][ h8 ] not unique\n"},
        {"zero key", [] { knightHashTable[WHITE][Sq("e4")] = 0; },
         "ERROR: knightHashTable[ White ][ e4 ] not unique\n"},
        {"black castling keys equal",
         [] { castlingHashTable[BLACK][0] = castlingHashTable[BLACK][1]; },
         "ERROR: castlingHashTable[ Black ][ 0 ] not unique\n"
         "ERROR: castlingHashTable[ Black ][ 1 ] not unique\n"},
    };
    for (const Case& c : cases) {
        // Fresh keys for each case keep one forced fault from showing up in the next report.
        GenerateHashKeysWithSeed(5150);
        c.force();
        EXPECT_EQ(CaptureOutput(CheckHashKeysUnique), c.expected) << c.name;
    }
}

TEST(HashKeys, GetHashTableSelectsKindAndColour) {
    GenerateHashKeysWithSeed(77);
    struct Case {
        PieceCode piece;
        const uint64_t* row;
    };
    const Case cases[] = {
        {PAWN | WHITE, pawnHashTable[WHITE]},     {PAWN | BLACK, pawnHashTable[BLACK]},
        {KNIGHT | WHITE, knightHashTable[WHITE]}, {KNIGHT | BLACK, knightHashTable[BLACK]},
        {BISHOP | WHITE, bishopHashTable[WHITE]}, {BISHOP | BLACK, bishopHashTable[BLACK]},
        {ROOK | WHITE, rookHashTable[WHITE]},     {ROOK | BLACK, rookHashTable[BLACK]},
        {QUEEN | WHITE, queenHashTable[WHITE]},   {QUEEN | BLACK, queenHashTable[BLACK]},
        {KING | WHITE, kingHashTable[WHITE]},     {KING | BLACK, kingHashTable[BLACK]},
        // Several kind bits: the first in pawn..king order decides.
        {ROOK | QUEEN | WHITE, rookHashTable[WHITE]},
    };
    // Compares addresses, not contents, so the returned row must be the table itself and not a
    // copy.
    for (const Case& c : cases) EXPECT_EQ(GetHashTable(c.piece), c.row) << int(c.piece);
}

TEST(HashKeys, GetHashTableWithoutKindBitReportsAndYieldsZeroKeys) {
    GenerateHashKeysWithSeed(77);
    // Codes with no kind bit: nothing, the colour bit, bit 7, and both together.
    for (int code : {0, 1, 128, 129}) {
        const uint64_t* row = nullptr;
        const std::string out = CaptureOutput([&] { row = GetHashTable(static_cast<PieceCode>(code)); });
        EXPECT_EQ(out, "ERROR: wrong piece " + std::to_string(code) + " in GetHashTable\n");
        ASSERT_NE(row, nullptr);
        // The row must be readable over the full square range. XOR with its zeros leaves a
        // position key unchanged.
        for (int s = 0; s < SQUARE_LIMIT; ++s) ASSERT_EQ(row[s], 0u) << code << " " << s;
    }
}

// Keys of positions composed by set-up and make/unmake.
class PositionKeys : public testing::Test {
protected:
    void SetUp() override {
        ResetPositionState();
        CaptureOutput([] {
            SetUpTablesForTools(31337);
            ResetBoard();
            SetupInitialPosition();
        });
    }
    void TearDown() override { ResetPositionState(); }

    static uint64_t Piece(const uint64_t (*table)[SQUARE_LIMIT], Colour c, const char* sq) {
        return table[c][Sq(sq)];
    }

    // Builds the expected key from the tables alone, without reading the board: 32 piece keys and
    // four castling keys. The side key is absent because white is to move, and there is no
    // en-passant square.
    static uint64_t StartKey() {
        uint64_t key = 0;
        const char* back = "abcdefgh";
        const uint64_t (*backRank[8])[SQUARE_LIMIT] = {rookHashTable, knightHashTable, bishopHashTable,
                                                       queenHashTable, kingHashTable, bishopHashTable,
                                                       knightHashTable, rookHashTable};
        for (int f = 0; f < 8; ++f) {
            const char w1[3] = {back[f], '1', 0}, w2[3] = {back[f], '2', 0};
            const char b7[3] = {back[f], '7', 0}, b8[3] = {back[f], '8', 0};
            key ^= Piece(backRank[f], WHITE, w1) ^ Piece(pawnHashTable, WHITE, w2);
            key ^= Piece(backRank[f], BLACK, b8) ^ Piece(pawnHashTable, BLACK, b7);
        }
        key ^= castlingHashTable[WHITE][0] ^ castlingHashTable[WHITE][1] ^ castlingHashTable[BLACK][0] ^
               castlingHashTable[BLACK][1];
        return key;
    }
};

TEST_F(PositionKeys, StartPositionAndDoublePushes) {
    const uint64_t start = StartKey();
    ASSERT_EQ(hashKey[0], start);

    MakeMove(Move{Sq("e2"), Sq("e4"), 0, 0, MOVE_DOUBLE_PUSH});
    // The pawn's key leaves e2 and enters e4, and movedHash marks black to move. The e-file key
    // (file 5) enters although no black pawn stands ready to capture.
    const uint64_t afterE4 = start ^ Piece(pawnHashTable, WHITE, "e2") ^ Piece(pawnHashTable, WHITE, "e4") ^
                             movedHash ^ enPassantHashTable[5];
    EXPECT_EQ(hashKey[1], afterE4);

    MakeMove(Move{Sq("e7"), Sq("e5"), 0, 0, MOVE_DOUBLE_PUSH});
    // Two moves cancel movedHash. The en-passant key of white's push goes out and that of black's
    // push comes in; both are file 5, so it appears once.
    const uint64_t afterE5 = start ^ Piece(pawnHashTable, WHITE, "e2") ^ Piece(pawnHashTable, WHITE, "e4") ^
                             Piece(pawnHashTable, BLACK, "e7") ^ Piece(pawnHashTable, BLACK, "e5") ^
                             enPassantHashTable[5];
    EXPECT_EQ(hashKey[2], afterE5);

    UnmakeMove();
    UnmakeMove();
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(hashKey[0], start);
}

TEST_F(PositionKeys, KnightsOutAndBackRestoreTheKey) {
    const uint64_t start = hashKey[0];
    MakeMove(Move{Sq("g1"), Sq("f3"), 0, 0, 0});
    MakeMove(Move{Sq("b8"), Sq("c6"), 0, 0, 0});
    MakeMove(Move{Sq("f3"), Sq("g1"), 0, 0, 0});
    // White's knight is home again, but black's still stands on c6 and black is to move, so the
    // key must differ.
    EXPECT_NE(hashKey[3], start);
    MakeMove(Move{Sq("c6"), Sq("b8"), 0, 0, 0});
    // Four moves cancel the side key, and no castling right or en-passant square has changed, so
    // equal positions at plies 0 and 4 share one key.
    EXPECT_EQ(hashKey[4], start);
}
