/*
 * Checks the two-level transposition table through its public functions: sizing and report,
 * packing of entries, placement of colliding entries, ageing, statistics and behaviour without a
 * table. The fixture builds a small table of 2 x 128 entries before each test and releases it
 * afterwards, because the table, the settings, the plies and the counters are all global state. A
 * test writes a key into hashKey[ply], stores or probes, and then looks at the result, at the raw
 * slots or at the counters. So ply and startPly must be right before a key is set, and keepMethod
 * must be chosen after the initialisation, which derives it from the Use_ settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/exit.h"
#include "board/geometry.h"
#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "eval/setup.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/search_state.h"
#include "support/capture_output.h"
#include "support/squares.h"

namespace {

// Thrown by the terminate hook to carry the exit status out of the initialisation, so the code
// after the point of termination does not run.
struct TerminateCalled {
    int status;
};

// The low word supplies the slot index in its lowest bits and check bits above them; the high word
// is stored whole as the entry's key. The key goes to the current ply, so a later change of ply
// needs a new call.
void SetKey(uint32_t low, uint32_t high) { hashKey[ply] = (static_cast<uint64_t>(high) << 32) | low; }

// Runs the initialisation with a terminate hook that unwinds back here.
std::string InitCapturingExit(int& status) {
    // -1 means that the initialisation returned normally; a status from the hook replaces it.
    status = -1;
    terminateHook = [](int s) { throw TerminateCalled{s}; };
    const std::string out = CaptureOutput([&] {
        // The exception is caught inside the captured function, so the capture ends normally and
        // the text printed before the termination is still returned.
        try {
            InitTableFromSettings();
        } catch (const TerminateCalled& t) {
            status = t.status;
        }
    });
    // The hook is a global; left in place, it would throw in later code that has no handler for
    // it.
    terminateHook = nullptr;
    return out;
}

// The placeholders are, in order, the bits, the keep method, the entries and the bytes. The bits
// count both levels together: 8 bits give 256 entries and 256 * 20 = 5120 bytes.
const char* const kReportHead =
    "Choosing default transpo 1\n"
    "Choosing default ref 1\n"
    "Choosing default nrTtBits %d\n"
    "Choosing default twoLevelTable 1\n"
    "Choosing default ttValue 1\n"
    "Choosing default ttMove 1\n"
    "Choosing default timeStamp 1\n"
    "Choosing default useFlag 1\n"
    "\nSettings\n"
    "--------\n"
    "Refutation table   : true\n"
    "Transposition table: true\n"
    "\nClearing entries with age 721 ply\n"
    "Keepmethod   : %s\n"
    "TwoLevelTable: true\n"
    "UseTtValue   : true\n"
    "UseTtMove    : true\n"
    "useFlag      : true\n"
    "timeStamp    : true\n"
    "Initializing transposition table (%lu entries * 20) --> %lu bytes\n";

std::string ExpectedReport(int bits, const char* method) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, kReportHead, bits, method, 1ul << bits, 20ul << bits);
    return buffer;
}

class TranspositionTable : public testing::Test {
protected:
    void SetUp() override {
        RestoreSettingDefaults();
        ResetSearchState();
        // With only Use_Big1 set, the initialisation below turns keepMethod into KEEP_BIG1,
        // whatever it held before. A test that does not choose a method itself therefore runs with
        // KEEP_BIG1.
        Use_New = Use_BigAll = Use_Deep = Use_Old = 0;
        Use_Big1 = 1;
        keepMethod = KEEP_NEW;
        requestedTtBits = 8;  // 128 entries per level
        CaptureOutput(InitTableFromSettings);
        InitMoveCodeTables();
        CaptureOutput(ResetBoard);
        // With ply equal to startPly the distance to the root is 0, so mate scores pass through
        // unchanged unless a test moves the plies apart.
        ply = 0;
        startPly = 0;
        sideToMove = WHITE;
        ttReads = ttHits = ttWrites = ttCollisions = 0;
    }
    void TearDown() override {
        ReleaseTranspositionTable();
        requestedTtBits = 0;
        keepMethod = KEEP_NEW;
        RestoreSettingDefaults();
        ResetSearchState();
        ResetPositionState();
    }

    static constexpr uint32_t kLevel = 128;

    // Stores at key (low, high) a quiet move whose to-square tags the entry.
    static void StoreTagged(uint32_t low, uint32_t high, uint8_t flag, int depth, uint32_t nodes, int score = 0) {
        // The high word must not be 0, because SlotOwner uses it to name the entry and returns 0
        // for an empty slot.
        SetKey(low, high);
        TtStore(flag, depth, score, Move{Sq("a2"), Sq("a3"), 0, 0, 0}, nodes, startPly);
    }
    // The high key word held by a slot, 0 when empty. Slots are numbered
    // level by level (index, then index + level size for the second level).
    static uint32_t SlotOwner(uint32_t slot, uint32_t levelSize = kLevel) {
        // For example, slot 170 with 128 entries per level is index 42 of the second level.
        const TtEntry& entry = TtSlot(slot % levelSize, static_cast<int>(slot / levelSize));
        // The two lowest bits of keyAndBound hold the bound flag, which also marks an empty slot.
        return (entry.keyAndBound & 3u) != TT_EMPTY ? entry.key : 0;
    }
};

}  // namespace

// The rows fix how the settings choose a method: New wins over Big1 and BigAll, and BigAll wins
// over Deep and Old. A request of 0 takes the default of 19 bits silently, while 31 and 200 fall
// back to 19 with a message ahead of the report.
TEST_F(TranspositionTable, InitialisationReportsAndSizes) {
    struct Case {
        int requested;
        int bits;
        const char* method;
        int useNew, useBig1, useBigAll, useDeep, useOld;
        uint8_t keepBefore, keepAfter;
        const char* prefix;
    };
    const Case cases[] = {
        {0, 19, "Big1", 0, 1, 0, 0, 0, KEEP_NEW, KEEP_BIG1, ""},
        {8, 8, "Deep", 0, 0, 0, 1, 0, KEEP_NEW, KEEP_DEEP, ""},
        {16, 16, "New", 1, 1, 1, 0, 0, KEEP_OLD, KEEP_NEW, ""},
        {9, 9, "BigAll", 0, 0, 1, 1, 1, KEEP_NEW, KEEP_BIGALL, ""},
        {9, 9, "Old", 0, 0, 0, 0, 0, KEEP_OLD, KEEP_OLD, ""},  // all zero: keep the last choice
        {31, 19, "Big1", 0, 1, 0, 0, 0, KEEP_NEW, KEEP_BIG1,
         "[velmoro] hash size of 31 bits not supported, using 19\n"},
        {200, 19, "Big1", 0, 1, 0, 0, 0, KEEP_NEW, KEEP_BIG1,
         "[velmoro] hash size of 200 bits not supported, using 19\n"},
    };
    for (const Case& c : cases) {
        requestedTtBits = c.requested;
        Use_New = c.useNew, Use_Big1 = c.useBig1, Use_BigAll = c.useBigAll, Use_Deep = c.useDeep,
        Use_Old = c.useOld;
        keepMethod = c.keepBefore;
        int status = 0;
        const std::string out = InitCapturingExit(status);
        EXPECT_EQ(status, -1) << c.requested;
        EXPECT_EQ(out, c.prefix + ExpectedReport(c.bits, c.method)) << c.requested;
        // One bit of the size selects the level, so nrTtBits ends as the number of index bits
        // within one level: 8 requested bits leave 7.
        EXPECT_EQ(nrTtBits, c.bits - 1);
        EXPECT_EQ(keepMethod, c.keepAfter);
        ASSERT_NE(ttTable, nullptr);
        EXPECT_EQ(TtFilledCount(), 0u);
        EXPECT_EQ(ageLimit, 720);
        EXPECT_EQ(nodeLimit, 0xFFFFFFFFu);

        // The table in place works at its size: the top slot of the second level.
        const uint32_t level = 1u << (c.bits - 1);
        // With 8 bits the two keys have the low words 127 and 255. Both have index 127, and bit 7
        // tells them apart, so the second store collides with the first.
        StoreTagged(level - 1, 7, TT_EXACT, 3, 1);
        StoreTagged(level - 1 + level, 8, TT_EXACT, 2, 0);  // same index, other position
        // Every method sends the shallower, smaller newcomer to the second level.
        EXPECT_EQ(SlotOwner(level - 1, level), 7u);
        EXPECT_EQ(SlotOwner(2 * level - 1, level), 8u);
    }
}

// The report is printed as for any size; the table itself is never made.
TEST_F(TranspositionTable, TooFewBitsStopBeforeTheTableIsMade) {
    requestedTtBits = 7;
    int status = -1;
    const std::string out = InitCapturingExit(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, ExpectedReport(7, "Big1") + "\nERROR: nrTtBits must be at least 7.\n");
    EXPECT_EQ(ttTable, nullptr);

    // The smallest accepted request. It also shows that the initialisation can run again after it
    // was cut short by the hook.
    requestedTtBits = 8;
    EXPECT_EQ(InitCapturingExit(status), ExpectedReport(8, "Big1"));
    EXPECT_EQ(status, -1);
    EXPECT_EQ(nrTtBits, 7);
}

// The table already exists from SetUp, so this covers a repeated initialisation: the old entry
// must be gone both from the count and for a probe with its key.
TEST_F(TranspositionTable, NewInitialisationStartsEmpty) {
    StoreTagged(5, 1, TT_EXACT, 1, 1);
    EXPECT_EQ(TtFilledCount(), 1u);
    CaptureOutput(InitTableFromSettings);
    EXPECT_EQ(TtFilledCount(), 0u);
    TtResult result;
    SetKey(5, 1);
    EXPECT_FALSE(TtProbe(result, startPly));
}

TEST_F(TranspositionTable, EntryPackingRoundTrip) {
    // The probed move is compared together with its captured piece, so the board has to agree with
    // the captures in the rows below.
    board[Sq("d5")] = KNIGHT;             // black knight to capture
    board[Sq("b8")] = ROOK;               // black rook for a promotion capture
    struct Case {
        const char* name;
        Move move;
        uint8_t flag;
        int depth, storedDepth, score;
        uint32_t nodes;
    };
    // Depth is kept in five bits, so it is clamped to 0..31: -3 comes back as 0 and 40 as 31. The
    // scores include both ends of the range, -16000 and 16000, and the node counts include the
    // largest 32-bit value.
    const Case cases[] = {
        {"quiet", {Sq("g1"), Sq("f3"), 0, 0, 0}, TT_EXACT, 5, 5, 37, 1234},
        {"double push", {Sq("e2"), Sq("e4"), 0, 0, MOVE_DOUBLE_PUSH}, TT_UPPER, 0, 0, -15999, 0},
        {"negative depth", {Sq("b1"), Sq("c3"), 0, 0, 0}, TT_UPPER, -3, 0, 15999, 4},
        {"king-side castling", {Sq("e1"), Sq("g1"), 0, 0, MOVE_CASTLE_KING}, TT_LOWER, 31, 31, 16000, 7},
        {"queen-side castling", {Sq("e1"), Sq("c1"), 0, 0, MOVE_CASTLE_QUEEN}, TT_EXACT, 40, 31, -16000, 0xFFFFFFFFu},
        {"en passant", {Sq("e5"), Sq("d6"), PAWN, 0, MOVE_EN_PASSANT | MOVE_CAPTURE}, TT_EXACT, 2, 2, 0, 3},
        {"capture", {Sq("c3"), Sq("d5"), KNIGHT, 0, MOVE_CAPTURE}, TT_LOWER, 9, 9, 9899, 1},
        {"knight promotion", {Sq("h7"), Sq("h8"), 0, KNIGHT | WHITE, MOVE_PROMOTION}, TT_EXACT, 1, 1, -1, 2},
        {"queen promotion capture",
         {Sq("a7"), Sq("b8"), ROOK, QUEEN | WHITE, MOVE_PROMOTION | MOVE_CAPTURE}, TT_UPPER, 3, 3, 512, 9},
        {"corner squares", {Sq("a1"), Sq("h8"), 0, 0, 0}, TT_EXACT, 1, 1, 0, 0},
        {"corner squares reversed", {Sq("h8"), Sq("a1"), 0, 0, 0}, TT_EXACT, 1, 1, 0, 0},
    };
    uint32_t low = 0x12345600u;
    for (const Case& c : cases) {
        // The step raises the index by 1, since 0x101 modulo 128 is 1, and changes the check bits
        // too. No row meets the entry of an earlier one.
        low += 0x101u;  // a fresh slot each time
        SetKey(low, 0xCAFEF00Du);
        TtStore(c.flag, c.depth, c.score, c.move, c.nodes, startPly);
        TtResult r;
        ASSERT_TRUE(TtProbe(r, startPly)) << c.name;
        EXPECT_EQ(r.flag, c.flag) << c.name;
        EXPECT_EQ(r.depth, c.storedDepth) << c.name;
        EXPECT_EQ(r.score, c.score) << c.name;
        EXPECT_EQ(r.nodes, c.nodes) << c.name;
        EXPECT_TRUE(SameMove(r.move, c.move))
            << c.name << ": " << r.move.from << "-" << r.move.to << " cap " << int(r.move.captured) << " promo "
            << int(r.move.promotion) << " flags " << int(r.move.flags);
        // The score-only probe reads the same entry and counts it the same
        // way.
        const uint32_t reads = ttReads, hits = ttHits;
        const TtBound q = TtProbeScore(startPly);
        EXPECT_EQ(q.flag, r.flag) << c.name;
        EXPECT_EQ(q.depth, r.depth) << c.name;
        EXPECT_EQ(q.score, r.score) << c.name;
        EXPECT_EQ(q.nodes, r.nodes) << c.name;
        EXPECT_EQ(ttReads - reads, 1u) << c.name;
        EXPECT_EQ(ttHits - hits, 1u) << c.name;
    }
}

// Pins the exact bits of an entry, which a round trip cannot do: a store and a probe that shared
// the same wrong layout would still agree with each other.
TEST_F(TranspositionTable, EntryFieldLayout) {
    startPly = 0x1A5;
    // Set before SetKey, which writes the key at the current ply.
    ply = startPly;
    SetKey(0xABCDEF85u, 0x01020304u);
    const Move move{Sq("e2"), Sq("d1"), 0, ROOK | WHITE, MOVE_PROMOTION};
    TtStore(TT_LOWER, 6, -100, move, 0xDEADBEEFu, startPly);
    // The low seven bits of 0x85 are 5, so the entry lies in slot 5 of the first level.
    const TtEntry& e = TtSlot(0xABCDEF85u & (kLevel - 1), 0);
    // Index bits below nrTtBits are implied; bits 7.. nrTtBits-1 are zero (none at 7 bits).
    EXPECT_EQ(e.keyAndBound, (0xABCDEF85u & ~(kLevel - 1)) | (6u << 2) | TT_LOWER);
    EXPECT_EQ(e.key, 0x01020304u);
    // From the top: six bits for the from-square, six for the to-square, two and three bits for
    // the kind of move, and 15 bits for the score. The score is shifted by 16000 to be
    // non-negative, so -100 is stored as 15900.
    const uint32_t expected = (33u << 26) | (24u << 20) | (2u << 18) | (6u << 15) | static_cast<uint32_t>(16000 - 100);
    EXPECT_EQ(e.moveAndScore, expected);
    EXPECT_EQ(e.subtree, 0xDEADBEEFu);
    // Only the low byte of the ply 0x1A5 is kept.
    EXPECT_EQ(e.timeStamp, 0xA5);
}

// A shifted score must fit in 15 bits, at most 32767. Unclamped, 20000 would become 36000 and
// spill into the move bits, and -20000 would become negative; hence the check that the move
// survives as well.
TEST_F(TranspositionTable, ScoresAreClampedBeforePacking) {
    struct Case {
        int stored, probed;
    };
    const Case cases[] = {{20000, 16000}, {-20000, -16000}, {32767, 16000}, {-40000, -16000}};
    for (const Case& c : cases) {
        SetKey(0x700u, 0x55u);
        const Move move{Sq("b1"), Sq("c3"), 0, 0, 0};
        TtStore(TT_EXACT, 4, c.stored, move, 11, startPly);
        TtResult r;
        ASSERT_TRUE(TtProbe(r, startPly));
        EXPECT_EQ(r.score, c.probed) << c.stored;
        EXPECT_TRUE(SameMove(r.move, move)) << c.stored;
        EXPECT_EQ(r.flag, TT_EXACT);
    }
}

// A mate score counts from the root, so the store adds the distance from the root and the probe
// takes off its own. In the first row 9991 at distance 4 is stored as 9995 and read at distance 2
// as 9993. Negative scores mirror this, and scores within 9899 of zero stay as they are.
TEST_F(TranspositionTable, MateScoresAreStoredRelativeToThePosition) {
    struct Case {
        int storeDistance, score, probeDistance, expected;
    };
    const int k = 5;
    const Case cases[] = {
        {4, 9996 - k, 2, 9998 - k},     // mate found deeper comes back nearer
        {4, -9996 + k, 2, -9998 + k},
        {0, 9990, 6, 9984},
        {3, 9900, 3, 9900},
        {3, 9899, 0, 9899},             // not a mate score
        {3, -9899, 7, -9899},
        {2, 120, 9, 120},
    };
    for (const Case& c : cases) {
        startPly = 10;
        ply = static_cast<uint16_t>(startPly + c.storeDistance);
        SetKey(0x4400u, 0x99u);
        TtStore(TT_EXACT, 3, c.score, Move{}, 0, startPly);
        // A later search: another root, the position at another distance.
        startPly = 20;
        ply = static_cast<uint16_t>(startPly + c.probeDistance);
        // The same position is now reached at another ply, so its key has to be entered there
        // again.
        SetKey(0x4400u, 0x99u);
        TtResult r;
        ASSERT_TRUE(TtProbe(r, startPly));
        EXPECT_EQ(r.score, c.expected) << c.score << " at " << c.storeDistance << " -> " << c.probeDistance;
    }
}

TEST_F(TranspositionTable, CollidingStoreIsPlacedByKeepMethod) {
    // The values double as the high key words of the two positions, so they can be compared
    // directly with what SlotOwner returns.
    enum Holder : uint32_t { None = 0, A = 1, B = 2 };
    struct Case {
        const char* name;
        uint8_t keep;
        uint8_t newFlag;
        int newDepth;
        uint32_t newNodes;
        Holder first, second;
    };
    // A sits in the first slot: TT_LOWER, depth 5, 100 nodes.
    const Case cases[] = {
        {"deep shallower goes below", KEEP_DEEP, TT_EXACT, 4, 999, A, B},
        {"deep deeper pushes down", KEEP_DEEP, TT_UPPER, 6, 1, B, A},
        {"deep equal pushes down", KEEP_DEEP, TT_UPPER, 5, 1, B, A},
        {"big1 smaller goes below", KEEP_BIG1, TT_EXACT, 9, 99, A, B},
        {"big1 bigger pushes down", KEEP_BIG1, TT_UPPER, 1, 101, B, A},
        {"bigall equal pushes down", KEEP_BIGALL, TT_UPPER, 1, 100, B, A},
        {"new goes below", KEEP_NEW, TT_EXACT, 30, 5000, A, B},
        {"old goes below", KEEP_OLD, TT_EXACT, 30, 5000, A, B},
    };
    const uint32_t index = 0x2Au;
    for (const Case& c : cases) {
        CaptureOutput(InitTableFromSettings);
        // Has to follow the initialisation, which would set the method back to Big1 from the
        // settings.
        keepMethod = c.keep;
        ttCollisions = ttWrites = 0;
        // The low words 0x102A and 0x202A share index 0x2A and differ only above it.
        StoreTagged(index | 0x1000u, A, TT_LOWER, 5, 100);
        StoreTagged(index | 0x2000u, B, c.newFlag, c.newDepth, c.newNodes);
        EXPECT_EQ(SlotOwner(index), static_cast<uint32_t>(c.first)) << c.name;
        EXPECT_EQ(SlotOwner(index + kLevel), static_cast<uint32_t>(c.second)) << c.name;
        EXPECT_EQ(ttCollisions, 1u) << c.name;
        // Moving the first entry down to the second level is not counted as a write of its own.
        EXPECT_EQ(ttWrites, 2u) << c.name;

        // Each position is found where it went; a pushed-down entry keeps its fields.
        TtResult r;
        SetKey(index | 0x1000u, A);
        const bool keptA = c.first == A || c.second == A;
        ASSERT_EQ(TtProbe(r, startPly), keptA) << c.name;
        if (keptA) {
            EXPECT_EQ(r.depth, 5) << c.name;
            EXPECT_EQ(r.nodes, 100u) << c.name;
            EXPECT_EQ(r.flag, TT_LOWER) << c.name;
        }
        SetKey(index | 0x2000u, B);
        EXPECT_EQ(TtProbe(r, startPly), c.first == B || c.second == B) << c.name;
    }
}

// A store for the position already in the first slot replaces it whatever the keep method prefers:
// here depth 1 with 1 node displaces depth 12 with 5000 nodes.
TEST_F(TranspositionTable, SamePositionOverwritesWithoutCollision) {
    StoreTagged(0x31u, 9, TT_UPPER, 12, 5000);
    StoreTagged(0x31u, 9, TT_EXACT, 1, 1);
    EXPECT_EQ(ttCollisions, 0u);
    EXPECT_EQ(SlotOwner(0x31u + kLevel), 0u);
    TtResult r;
    SetKey(0x31u, 9);
    ASSERT_TRUE(TtProbe(r, startPly));
    EXPECT_EQ(r.flag, TT_EXACT);
    EXPECT_EQ(r.depth, 1);

    // Same high word and index but other low bits above the index: another position.
    StoreTagged(0x31u | 0x80u, 9, TT_EXACT, 20, 9000);
    EXPECT_EQ(ttCollisions, 1u);
    SetKey(0x31u, 9);
    ASSERT_TRUE(TtProbe(r, startPly));
    EXPECT_EQ(r.depth, 1);
    SetKey(0x31u | 0x80u, 9);
    ASSERT_TRUE(TtProbe(r, startPly));
    EXPECT_EQ(r.depth, 20);
}

TEST_F(TranspositionTable, SecondLevelIsReadOnlyBehindAFilledFirstSlot) {
    keepMethod = KEEP_NEW;
    StoreTagged(0x10u, 1, TT_EXACT, 3, 1);
    StoreTagged(0x10u, 2, TT_EXACT, 3, 1);  // goes to the second slot
    ASSERT_EQ(SlotOwner(0x10u + kLevel), 2u);
    TtResult r;

    // Each probe in turn, the score-only one after the full one: both find
    // the same and count the same reads. r keeps the previous hit, which a
    // miss must clear.
    struct Case {
        uint32_t high;
        bool hit;
        uint32_t reads;
    };
    // High word 1 is found in the first slot after one read and 2 in the second after two; 3
    // matches neither and also costs two reads.
    const Case cases[] = {{1, true, 1}, {2, true, 2}, {3, false, 2}};
    for (const Case& c : cases) {
        SetKey(0x10u, c.high);
        ttReads = ttHits = 0;
        EXPECT_EQ(TtProbe(r, startPly), c.hit) << c.high;
        EXPECT_EQ(ttReads, c.reads) << c.high;
        EXPECT_EQ(ttHits, c.hit ? 1u : 0u) << c.high;
        EXPECT_EQ(r.depth, c.hit ? 3 : -1) << c.high;
        const TtBound q = TtProbeScore(startPly);
        EXPECT_EQ(ttReads, 2 * c.reads) << c.high;
        EXPECT_EQ(ttHits, c.hit ? 2u : 0u) << c.high;
        EXPECT_EQ(q.depth, r.depth) << c.high;
    }
    // The last row was a miss, so nothing of the hit before it may remain in r.
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.nodes, 0u);
    EXPECT_EQ(r.move.from, 0);

    // An empty first slot hides what the second holds.
    TtSlot(0x10u, 0).keyAndBound = 0;
    SetKey(0x10u, 2);
    ttReads = 0;
    EXPECT_FALSE(TtProbe(r, startPly));
    EXPECT_EQ(TtProbeScore(startPly).depth, -1);
    // One read for each of the two probes: both stop at the empty first slot.
    EXPECT_EQ(ttReads, 2u);
}

TEST_F(TranspositionTable, OldEntriesGiveWay) {
    ageLimit = 10;
    keepMethod = KEEP_OLD;

    // Store-time ageing, two levels: the old first entry moves down, no collision.
    startPly = 0;
    StoreTagged(0x20u, 1, TT_EXACT, 9, 9999);
    // The first entry carries stamp 0, and 0 + 10 < 11 makes it old. KEEP_OLD alone would send the
    // newcomer below, so finding it in the first slot shows that age is checked before the keep
    // method.
    startPly = 11;
    StoreTagged(0x20u, 2, TT_UPPER, 1, 1);
    EXPECT_EQ(SlotOwner(0x20u), 2u);
    EXPECT_EQ(SlotOwner(0x20u + kLevel), 1u);
    EXPECT_EQ(ttCollisions, 0u);

    // Not old yet (10 + 11 < 21 fails): a collision, kept out by KEEP_OLD.
    startPly = 21;
    StoreTagged(0x20u, 3, TT_UPPER, 1, 1);
    EXPECT_EQ(SlotOwner(0x20u), 2u);
    // The newcomer replaces the entry that had been moved down, so position 1 is now lost.
    EXPECT_EQ(SlotOwner(0x20u + kLevel), 3u);
    EXPECT_EQ(ttCollisions, 1u);
}

TEST_F(TranspositionTable, FillStatistics) {
    EXPECT_EQ(TtFilledCount(), 0u);
    EXPECT_EQ(TtFillPercent(), 0.0);
    for (uint32_t i = 0; i < 64; ++i) StoreTagged(i, 1, TT_EXACT, 1, 1);
    keepMethod = KEEP_NEW;
    // These use the same indexes as the first 32 entries, so they add to the count only by filling
    // second slots: 64 + 32 = 96 of 256.
    for (uint32_t i = 0; i < 32; ++i) StoreTagged(i, 2, TT_EXACT, 1, 1);  // into the second level
    EXPECT_EQ(TtFilledCount(), 96u);
    EXPECT_DOUBLE_EQ(TtFillPercent(), 96 * 100.0 / 256);

    for (const uint32_t n : {0u, 5u, 100u, 1000u}) {
        const double s = 256.0;
        // Stores minus the expected number of occupied slots when n keys fall at random on s
        // slots. The cast drops the fraction.
        const uint32_t expected = static_cast<uint32_t>(n - s * (1.0 - std::exp(-(n / s))));
        EXPECT_EQ(TtExpectedCollisions(n), expected) << n;
    }
    EXPECT_EQ(TtExpectedCollisions(100), 17u);  // 100 - 256 (1 - e^-0.390625) = 17.2
}

TEST_F(TranspositionTable, ProbeOnlyBeforeAnyTableIsHarmless) {
    // The fetches read the table while there is one, then the empty pair,
    // never the released table.
    EXPECT_EQ(ttReadBase, ttTable);
    ReleaseTranspositionTable();
    EXPECT_EQ(ttReadBase, noTablePair);
    TtPrefetch(0x123456789ABCDEFull);
    TtResult r;
    SetKey(1, 2);
    EXPECT_FALSE(TtProbe(r, startPly));
    EXPECT_EQ(TtProbeScore(startPly).depth, -1);
    // Without a table a probe returns before it counts a read.
    EXPECT_EQ(ttReads, 0u);
    // The store is dropped, and the statistics below must give 0 rather than divide by a table
    // size of zero.
    TtStore(TT_EXACT, 1, 0, Move{}, 0, startPly);
    EXPECT_EQ(TtFilledCount(), 0u);
    EXPECT_EQ(TtFillPercent(), 0.0);
    EXPECT_EQ(TtExpectedCollisions(10), 0u);
}
