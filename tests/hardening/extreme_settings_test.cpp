// Piece values from settings at the ends of the 32-bit range: each value
// keeps the 16 bits of its exact sum (bonus included), also after the
// census doubled the pawn settings for the last pawn.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/setup.h"
#include "eval/values.h"
#include "game/game.h"
#include "search/search_state.h"
#include "xboard/xboard.h"

namespace {

// Puts extreme numbers into the piece-value settings, lets the engine rebuild its table, and
// compares the entries with sums computed in 64 bits and cut to 16. The first test calls
// SetPieceValues directly, the second reaches the table through a set-up position and
// MaterialCensus. Settings and engine state are globals, so the fixture resets them before and
// after each test. The cut works modulo 65536 for negative sums too: -1 becomes 65535.
uint16_t Low16(int64_t exact) { return static_cast<uint16_t>(static_cast<uint64_t>(exact) & 0xFFFFu); }

class ExtremeSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the table set-up, so that the tables start from the default settings.
        Reset();
        testing::internal::CaptureStdout();
        SetUpTablesForTools(99);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        RestoreSettingDefaults();
        ResetEvalState();
        ResetSearchState();
        ResetPositionState();
        ResetXboardState();
    }
};

TEST_F(ExtremeSettingsTest, PieceValuesKeepTheLow16BitsOfTheExactSums) {
    struct Case {
        int32_t pawn, bishop, rook;
        int32_t bishopBonusOn, doubleOn, rookBonusOn;
    };
    // First row: 325 + 80 / 2 = 365. Second row, bishop: half a pawn is 1073741823, doubled
    // 2147483646, and the sum 4294967293 keeps 65533.
    const std::vector<Case> cases = {
        {80, 325, 500, 1, 0, 0},                       // the defaults: a bishop of 365
        {INT_MAX, INT_MAX, INT_MAX, 1, 1, 1},          // bonus sums beyond the 32-bit range
        {INT_MIN, INT_MIN, INT_MIN, 1, 1, 1},
        {INT_MAX, INT_MIN, -1, 1, 0, 1},
        {-81, 0, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        pawn_value = c.pawn;
        bishop_value = c.bishop;
        rook_value = c.rook;
        bishopBonus = c.bishopBonusOn;
        bishopBonusDouble = c.doubleOn;
        rookBonus = c.rookBonusOn;
        // Reads the globals assigned above, so it has to come after them.
        SetPieceValues();
        // Division rounds toward zero: -81 gives -40, and a bishop of 0 then becomes 65496.
        const int64_t half = c.pawn / 2;
        // Widened before the addition, so the expected sum cannot overflow. The double bonus is
        // twice the rounded half, which for an odd pawn value is not the pawn value itself.
        const int64_t bishop = static_cast<int64_t>(c.bishop) + (c.bishopBonusOn ? (c.doubleOn ? 2 * half : half) : 0);
        const int64_t rook = static_cast<int64_t>(c.rook) + (c.rookBonusOn ? half : 0);
        SCOPED_TRACE(testing::Message() << "pawn " << c.pawn << " bishop " << c.bishop << " rook " << c.rook);
        EXPECT_EQ(pieceValue[PAWN | WHITE], Low16(c.pawn));
        EXPECT_EQ(pieceValue[BISHOP | BLACK], Low16(bishop));
        EXPECT_EQ(pieceValue[ROOK | WHITE], Low16(rook));
    }
}

TEST_F(ExtremeSettingsTest, LastPawnDoublesTheExtremePawnSettings) {
    // Doubled and cut, these give 65534, 0 and 14464 (80000 - 65536).
    for (const int32_t value : {INT_MAX, INT_MIN, 40000}) {
        // Clears the doubling of the previous round.
        ResetEvalState();
        pawn_value = value;
        pawn_value_endgame = value;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(SetupFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
        SetEngineSide(WHITE);
        MaterialCensus(engineSide);
        testing::internal::GetCapturedStdout();
        SCOPED_TRACE(value);
        EXPECT_EQ(pawnsDoubled, 1);
        // The doubling shows in the table while the setting keeps its value.
        EXPECT_EQ(pawn_value, value);
        EXPECT_EQ(pieceValue[PAWN | BLACK], Low16(2 * static_cast<int64_t>(value)));
    }
}

}  // namespace
