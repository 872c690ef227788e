// Clock and depth commands turned into the search's limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>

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

TEST_F(Clock, UciClockGivesAPartOfTheTimePlusMostOfTheIncrement) {
    struct Case {
        const char* name;
        int64_t time, increment, movesToGo;
        int32_t adjust;
        int32_t budget, hard;
    };
    const Case cases[] = {
        // (time / 30 - 10 + (increment - 10) * 3 / 4) / 2; five allowances as hard limit.
        {"1+0.01", 1000, 10, 0, 60, 11, 55},
        {"1+0.01, the clock settled", 500, 10, 0, 60, 3, 50},
        {"10+0.1, first move", 10100, 100, 0, 60, 196, 980},
        {"no increment", 60000, 0, 0, 60, 995, 4975},
        {"40/10: the horizon caps the moves to go", 10000, 0, 40, 60, 161, 805},
        {"moves to go below the horizon", 10000, 0, 10, 60, 495, 2475},
        {"movestogo 0 is none", 60000, 0, 0, 60, 995, 4975},
        {"negative movestogo is none", 60000, 0, -3, 60, 995, 4975},
        {"huge movestogo", 60000, 0, INT64_MAX, 60, 995, 4975},
        // The last move before the control may use the clock but its margin.
        {"movestogo 1", 10000, 0, 1, 60, 4995, 9950},
        {"movestogo 1 with increment", 1000, 100, 1, 60, 528, 950},
        {"movestogo 1, tiny clock", 60, 0, 1, 60, 25, 30},
        {"movestogo 2: at most half the usable time", 1000, 0, 2, 60, 245, 475},
        // Small clocks: floors of 2 ms and 50 ms, below them the clock's cap.
        {"100 ms", 100, 10, 0, 60, 2, 25},
        {"100 ms, large increment", 100, 1000, 0, 60, 25, 25},
        {"20 ms", 20, 0, 0, 60, 2, 5},
        {"4 ms", 4, 0, 0, 60, 1, 1},
        {"1 ms", 1, 0, 0, 60, 0, 0},
        // Bad input: no time is no search; a negative increment is none.
        {"zero", 0, 0, 0, 60, 0, 0},
        {"negative time", -100, 50, 0, 60, 0, 0},
        {"most negative time", INT64_MIN, INT64_MIN, INT64_MIN, 60, 0, 0},
        {"negative increment", 1000, -500, 0, 60, 11, 55},
        // Huge clocks: no overflow, the hard limit within half the clock.
        {"two hours + 30 s", 7200000, 30000, 0, 60, 131241, 656205},
        {"beyond 32 bits", INT64_MAX, INT64_MAX, 0, 60, 841097752, 1073741798},
        // time_adjust scales the allowance by 140 / (200 - time_adjust).
        {"time_adjust 0", 60000, 0, 0, 0, 696, 3480},
        {"time_adjust 100", 60000, 0, 0, 100, 1393, 6965},
        {"time_adjust 199: half the usable time", 60000, 0, 0, 199, 29975, 29975},
        {"time_adjust 200: the default", 60000, 0, 0, 200, 995, 4975},
        {"time_adjust INT32_MAX: the default", 60000, 0, 0, INT32_MAX, 995, 4975},
        {"time_adjust -1000", 60000, 0, 0, -1000, 116, 580},
        {"time_adjust INT32_MIN: the floors", 60000, 0, 0, INT32_MIN, 2, 50},
    };
    for (const Case& c : cases) {
        timeAdjust = c.adjust;
        hardTimeLimit = 12345;
        GoClockCommand(c.time, c.increment, c.movesToGo);
        EXPECT_EQ(timeBudget, c.budget) << c.name;
        EXPECT_EQ(hardTimeLimit, c.hard) << c.name;
    }
}

// Over a grid of clocks: the allowance never passes the hard limit, the hard
// limit never reaches into the interface's margin (50 ms, half of a clock
// below 100 ms) nor, before the last move of a control, into the half the
// later moves keep; a clock of 200 ms or more always leaves a first
// iteration its floors; more time never gives less.
TEST_F(Clock, UciClockKeepsTheMarginAndAlwaysLeavesAFirstIteration) {
    for (const int32_t adjust : {0, 60, 199}) {
        for (const int64_t increment : {0, 10, 100, 1000, 30000}) {
            for (const int64_t movesToGo : {0, 1, 2, 5, 30, 40}) {
                int32_t lastBudget = 0;
                int32_t lastHard = 0;
                for (int64_t time = 0; time <= 100000000; time = time < 10 ? time + 1 : time * 5 / 4) {
                    timeAdjust = adjust;
                    GoClockCommand(time, increment, movesToGo);
                    const int64_t margin = time < 100 ? time / 2 : 50;
                    const int64_t usable = time - margin;
                    const std::string where = "time " + std::to_string(time) + " inc " + std::to_string(increment) +
                                              " mtg " + std::to_string(movesToGo) + " adjust " + std::to_string(adjust);
                    EXPECT_GE(timeBudget, 0) << where;
                    EXPECT_LE(timeBudget, hardTimeLimit) << where;
                    EXPECT_LE(hardTimeLimit, movesToGo == 1 ? usable : usable / 2) << where;
                    if (time >= 200) {
                        EXPECT_GE(timeBudget, 2) << where;
                        EXPECT_GE(hardTimeLimit, 50) << where;
                    }
                    EXPECT_GE(timeBudget, lastBudget) << where;
                    EXPECT_GE(hardTimeLimit, lastHard) << where;
                    lastBudget = timeBudget;
                    lastHard = hardTimeLimit;
                }
            }
        }
    }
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
