// Clock and depth commands turned into the search's limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

#include "base/clock.h"
#include "board/position.h"
#include "config/settings.h"
#include "game/game.h"
#include "xboard/protocol_support.h"
#include "xboard/xboard.h"

namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override { ResetXboardState(); }
    void TearDown() override {
        ResetXboardState();
        ResetPositionState();
    }
};

TEST_F(Clock, TimeGivesAShareOfTheRemainingTimeAndAQuarterAsHardLimit) {
    struct Case {
        int32_t centiseconds;
        int32_t adjust;
        int32_t budget;
        int32_t hard;
    };
    const Case cases[] = {
        {30000, 60, 2140, 75000}, {6000, 60, 420, 15000}, {1000, 60, 70, 2500}, {139, 60, 0, 347},
        {30000, 100, 3000, 75000},                  // larger adjustment, larger share
        {-1400, 60, -100, 0},                       // truncation toward zero, sign kept; no time left
        {30000, 200, 2140, 75000}, {30000, 250, 2140, 75000},
        {30000, INT32_MAX, 2140, 75000},            // no zero or negative divisor
        {INT32_MAX, 199, INT32_MAX, INT32_MAX},     // products clamped to the limits' range
        {INT32_MIN, 199, INT32_MIN, 0},
        {30000, INT32_MIN, 0, 75000},               // huge divisor: no overflow in 200 - adjust
    };
    for (const Case& c : cases) {
        timeAdjust = c.adjust;
        TimeCommand(c.centiseconds);
        EXPECT_EQ(clockTime, c.centiseconds);
        EXPECT_EQ(timeBudget, c.budget) << c.centiseconds << " with adjust " << c.adjust;
        EXPECT_EQ(hardTimeLimit, c.hard) << c.centiseconds;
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

TEST_F(Clock, StPutsAFixedTimePerMoveLessTheMarginInForce) {
    struct Case {
        int64_t seconds;
        int32_t budget;   // also the hard limit
        int32_t fixed;
    };
    const Case cases[] = {
        {1, 950, 1000}, {2, 1900, 2000}, {5, 4750, 5000},   // a twentieth, at least 50 ms
        {10, 9500, 10000}, {60, 59500, 60000},              // at most 500 ms
        {2147483, 2147483000 - 500, 2147483000},
        {2147484, INT32_MAX - 500, INT32_MAX}, {INT64_MAX, INT32_MAX - 500, INT32_MAX},
    };
    for (const Case& c : cases) {
        StCommand(c.seconds);
        EXPECT_EQ(fixedMoveTime, c.fixed) << c.seconds;
        EXPECT_EQ(timeBudget, c.budget) << c.seconds;
        EXPECT_EQ(hardTimeLimit, c.budget) << c.seconds;
    }
    // No time at all: no fixed time in force, and nothing to search with.
    const std::pair<int64_t, int32_t> none[] = {{0, 0}, {-5, -5000}, {-2147484, INT32_MIN}, {INT64_MIN, INT32_MIN}};
    for (const auto& [seconds, budget] : none) {
        StCommand(seconds);
        EXPECT_EQ(fixedMoveTime, 0) << seconds;
        EXPECT_EQ(timeBudget, budget) << seconds;
        EXPECT_EQ(hardTimeLimit, 0) << seconds;
    }
}

// What XBoard and cutechess-cli send in fixed-time mode: "st" once, then
// "time" (and "otim") before every move.
TEST_F(Clock, FixedTimeOutlivesTimeGoAndNewUntilLevelOrSd) {
    StCommand(2);
    TimeCommand(200);
    EXPECT_EQ(clockTime, 200) << "time still records the clock";
    EXPECT_EQ(timeBudget, 1900);
    EXPECT_EQ(hardTimeLimit, 1900);

    moveCount = 9;
    GoTimeAdjustment();
    EXPECT_EQ(timeBudget, 1900) << "no go adjustment to a fixed time";

    ResetMoveAllowance();   // a new game: no allowance until the next time
    EXPECT_EQ(timeBudget, 0);
    EXPECT_EQ(hardTimeLimit, 1900);
    TimeCommand(200);
    EXPECT_EQ(timeBudget, 1900) << "the fixed time is still in force";

    LevelCommand(" 40 5 0");
    TimeCommand(200);
    EXPECT_EQ(timeBudget, 10) << "level: the clock's share again";
    EXPECT_EQ(hardTimeLimit, 500);

    StCommand(2);
    SdCommand(5);
    EXPECT_EQ(timeBudget, 33554432);
    EXPECT_EQ(hardTimeLimit, NO_HARD_LIMIT) << "sd: the depth decides";
    TimeCommand(200);
    EXPECT_EQ(timeBudget, 10);

    ResetMoveAllowance();
    EXPECT_EQ(timeBudget, 0) << "a new clock game waits for the next time";
    EXPECT_EQ(hardTimeLimit, NO_HARD_LIMIT);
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
        EXPECT_EQ(hardTimeLimit, NO_HARD_LIMIT);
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
        SetEngineSide(Opponent(c.toMove));
        SetForceMode(1);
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
