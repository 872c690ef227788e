// The initialisation sequence run in-process: what it sets, what it keeps,
// and that the settings file is applied after the clock default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "board/move_list.h"
#include "board/position.h"
#include "config/settings.h"
#include "eval/values.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/paths.h"
#include "support/capture_output.h"
#include "support/engine_process.h"
#include "xboard/xboard.h"

namespace {

// Runs the xboard initialisation in a scratch working directory and compares the engine's globals
// before and after. A test first puts unusual values into the globals or writes a settings file,
// then calls Run, then checks which values were replaced and which survived. The globals are
// shared by the whole process, so the fixture resets them on both sides of a test, and the working
// directory decides which settings file is found.
class Initialise : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override {
        // Leaves the scratch directory before the fixture's members, dir_ among them, are
        // destroyed.
        ASSERT_EQ(chdir(previous_.c_str()), 0);
        ReleaseTranspositionTable();
        ResetAll();
    }
    static void ResetAll() {
        ResetXboardState();
        ResetPositionState();
        RestoreSettingDefaults();
    }
    // Runs the sequence with a small table; returns what it printed.
    static std::string Run() {
        // Set before the sequence because the table is sized from it: 16 requested bits end up as
        // nrTtBits 15.
        requestedTtBits = 16;
        return CaptureOutput(InitialiseXboardGame);
    }
    ScratchDir dir_;
    std::string previous_;
};

TEST_F(Initialise, SetsThePerGameDefaultsAndTheStartPosition) {
    // None of these values equals the one expected below, so a default that was not written shows
    // up as a failure.
    SetForceMode(1);
    maxSearchDepth = 12;
    moveCount = 17;
    timeBudget = 999;
    timeAdjust = 5;
    allocatedMoveLists = 4;
    allocatedPathMoves = 6;
    std::string output = Run();

    EXPECT_EQ(forceMode, 0);
    EXPECT_EQ(maxSearchDepth, 80);
    EXPECT_EQ(moveCount, 0);
    EXPECT_EQ(timeBudget, 0);
    EXPECT_EQ(timeAdjust, 60);
    EXPECT_EQ(ignoreEmptyMove, 1);
    EXPECT_EQ(allocatedMoveLists, 0);
    EXPECT_EQ(allocatedPathMoves, 0);
    EXPECT_EQ(nrTtBits, 15) << "table set up from requestedTtBits";
    EXPECT_NE(ttTable, nullptr);
    EXPECT_EQ(sideToMove, WHITE);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(board[MakeSquare(5, 1)], KING | WHITE);
    // A black piece is stored without a colour bit, so the queen on file 4, rank 8 compares equal
    // to plain QUEEN.
    EXPECT_EQ(board[MakeSquare(4, 8)], QUEEN);
    // The settings are read before the table is set up.
    size_t settings = output.find("velmoro.ini");
    size_t table = output.find("Initializing transposition table");
    ASSERT_NE(settings, std::string::npos) << output;
    ASSERT_NE(table, std::string::npos) << output;
    EXPECT_LT(settings, table);
}

TEST_F(Initialise, KeepsProcessLifetimeState) {
    SetEngineSide(WHITE);
    analyzeMode = 1;
    icsMode = 1;
    xboardMode = 1;
    endgameReached = 1;
    resignCounter = 2;
    drawAcceptable = 1;
    futileOffered = 1;
    positionEdited = 1;
    movesPerControl = 30;
    clockTime = 555;
    postThinking = 0;
    acceptMemoryCommand = 0;
    Run();
    EXPECT_EQ(engineSide, WHITE);
    EXPECT_EQ(analyzeMode, 1);
    EXPECT_EQ(icsMode, 1);
    EXPECT_EQ(xboardMode, 1);
    EXPECT_EQ(endgameReached, 1);
    EXPECT_EQ(resignCounter, 2);
    EXPECT_EQ(drawAcceptable, 1);
    EXPECT_EQ(futileOffered, 1);
    EXPECT_EQ(positionEdited, 1);
    EXPECT_EQ(movesPerControl, 30);
    EXPECT_EQ(clockTime, 555);
    EXPECT_EQ(postThinking, 0);
    EXPECT_EQ(acceptMemoryCommand, 0);
    // This test writes no settings file, so the 16 that Run put in stands.
    EXPECT_EQ(requestedTtBits, 16);
}

TEST_F(Initialise, SettingsFileOverridesTheClockDefaultEveryTime) {
    dir_.WriteFile("velmoro.ini", "*time_adjust 80\n");
    Run();
    EXPECT_EQ(timeAdjust, 80);
    // Shows that the setting reaches the clock arithmetic: with the default of 60 the same clock
    // would give 30000 / 140 * 10 = 2140.
    TimeCommand(30000);
    EXPECT_EQ(timeBudget, 2500);   // 30000 / 120 * 10

    dir_.WriteFile("velmoro.ini", "*pawn_value 80\n");
    Run();
    EXPECT_EQ(timeAdjust, 60) << "without the key the default comes back";
}

}  // namespace

// A size the file names is requested at every initialisation after the
// read, and from then on the memory command is ignored, also when a later
// file no longer names it.
TEST_F(Initialise, SettingsFileSizeOverridesAndLocksTheMemoryCommand) {
    // Run asks for 16 bits just before the sequence, so 17 can come from the file alone.
    dir_.WriteFile("velmoro.ini", "*use_hashsize 6\n");
    Run();
    EXPECT_EQ(requestedTtBits, 17);
    EXPECT_EQ(acceptMemoryCommand, 0);
    EXPECT_EQ(nrTtBits, 16);

    dir_.WriteFile("velmoro.ini", "*pawn_value 80\n");
    // Put back to 16 by hand, otherwise the 17 left by the first run would pass the check without
    // being requested again.
    requestedTtBits = 16;
    CaptureOutput(InitialiseEngine);
    EXPECT_EQ(requestedTtBits, 17) << "the size read before stays in force";
    EXPECT_EQ(acceptMemoryCommand, 0);
}
