// Clock and depth commands turned into the search's limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

#include "board/position.h"
#include "driver/engine.h"
#include "driver/game_state.h"
#include "driver/protocol_support.h"
#include "driver/time_control.h"

namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override { ResetDriverStateForTests(); }
    void TearDown() override {
        ResetDriverStateForTests();
        ResetPositionStateForTests();
    }
};

TEST_F(Clock, TimeGivesAShareOfTheRemainingTime) {
    struct Case {
        int32_t centiseconds;
        int32_t adjust;
        int32_t budget;
    };
    const Case cases[] = {
        {30000, 60, 2140}, {6000, 60, 420}, {1000, 60, 70}, {139, 60, 0},
        {30000, 100, 3000},                  // larger adjustment, larger share
        {-1400, 60, -100},                   // truncation toward zero, sign kept
        {30000, 200, 2140}, {30000, 250, 2140}, {30000, INT32_MAX, 2140},   // no zero or negative divisor
        {INT32_MAX, 199, INT32_MAX},         // product clamped to the budget's range
        {INT32_MIN, 199, INT32_MIN},
        {30000, INT32_MIN, 0},               // huge divisor: no overflow in 200 - adjust
    };
    for (const Case& c : cases) {
        timeAdjust = c.adjust;
        TimeCommand(c.centiseconds);
        EXPECT_EQ(clockTime, c.centiseconds);
        EXPECT_EQ(timeBudget, c.budget) << c.centiseconds << " with adjust " << c.adjust;
    }
}

TEST_F(Clock, LevelReadsUntilTheFirstNonNumber) {
    struct Case {
        const char* arguments;
        int32_t moves;
        int32_t clock;
    };
    const Case cases[] = {
        {" 40 5 0", 40, 5},
        {" 40 0:30 0", 40, 0},       // reading stops at ':'
        {" 0 2:30 12", 0, 2},
        {" 30", 30, 777},            // base missing: clock keeps its value
        {" x 5 0", 99, 777},         // nothing read: both keep theirs
        {"", 99, 777},
        {" 99999999999 -99999999999", INT32_MAX, INT32_MIN},
    };
    for (const Case& c : cases) {
        movesPerControl = 99;
        clockTime = 777;
        timeBudget = 1234;
        LevelCommand(c.arguments);
        EXPECT_EQ(movesPerControl, c.moves) << '"' << c.arguments << '"';
        EXPECT_EQ(clockTime, c.clock) << '"' << c.arguments << '"';
        EXPECT_EQ(timeBudget, 1234) << "level leaves the allowance to the next time";
    }
}

TEST_F(Clock, StSetsMillisecondsWithinRange) {
    const std::pair<int64_t, int32_t> cases[] = {
        {5, 5000}, {0, 0}, {-5, -5000}, {2147483, 2147483000},
        {2147484, INT32_MAX}, {-2147484, INT32_MIN},
        {INT64_MAX, INT32_MAX}, {INT64_MIN, INT32_MIN},
    };
    for (const auto& [seconds, budget] : cases) {
        StCommand(seconds);
        EXPECT_EQ(timeBudget, budget) << seconds;
    }
}

TEST_F(Clock, SdKeepsASigned8BitDepthAndLetsTheDepthDecide) {
    const std::pair<int32_t, int32_t> cases[] = {
        {6, 6}, {300, 44}, {127, 127}, {128, -128}, {200, -56}, {255, -1}, {256, 0}, {-1, -1},
        {INT32_MAX, -1},
    };
    for (const auto& [number, depth] : cases) {
        timeBudget = 5;
        SdCommand(number);
        EXPECT_EQ(maxSearchDepth, depth) << number;
        EXPECT_EQ(timeBudget, 33554432);
    }
}

TEST_F(Clock, GoConvertsTheMoveCountAndAdjustsTheAllowance) {
    struct Case {
        Colour toMove;
        int32_t count;
        int32_t convertedCount;
        int32_t budget;   // starting from 1000 with 40 moves per control
    };
    const Case cases[] = {
        {WHITE, 8, 4, 1000 + 80 - 24},
        {BLACK, 7, 4, 1000 + 80 - 24},
        {WHITE, 1, 0, 1000 + 80},        // converted count 0: adjustment still applied
        {WHITE, 40, 20, 1000 + 80 - 120},
        {WHITE, 0, 0, 1000},             // no move yet: allowance left alone
    };
    for (const Case& c : cases) {
        initDone = 1;   // the tables are not needed here
        sideToMove = c.toMove;
        engineSide = Opponent(c.toMove);
        forceMode = 1;
        moveCount = c.count;
        movesPerControl = 40;
        timeBudget = 1000;
        GoCommand();
        EXPECT_EQ(engineSide, c.toMove);
        EXPECT_EQ(forceMode, 0);
        EXPECT_EQ(moveCount, c.convertedCount) << c.count;
        EXPECT_EQ(timeBudget, c.budget) << c.count;
    }
}

TEST_F(Clock, GoAdjustmentNeverOverflows) {
    movesPerControl = INT32_MAX;
    moveCount = 1;
    timeBudget = INT32_MAX;
    GoTimeAdjustment();
    EXPECT_EQ(timeBudget, INT32_MAX);
    movesPerControl = INT32_MIN;
    timeBudget = INT32_MIN;
    GoTimeAdjustment();
    EXPECT_EQ(timeBudget, INT32_MIN);
}

TEST(MonotonicClock, CountsMillisecondsAndSecondsTogether) {
    int64_t startMs = MonotonicMilliseconds();
    double startS = MonotonicSeconds();
    usleep(30000);
    int64_t elapsedMs = MonotonicMilliseconds() - startMs;
    double elapsedS = MonotonicSeconds() - startS;
    EXPECT_GE(elapsedMs, 29);
    EXPECT_LT(elapsedMs, 2000);
    EXPECT_NEAR(elapsedS * 1000.0, static_cast<double>(elapsedMs), 5.0);
}

}  // namespace
