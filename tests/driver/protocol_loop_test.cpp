// The command loop run in-process on a scripted stream: the state each
// command leaves behind. (Only commands that need no tables are used here;
// the transcript tests cover the rest through the real engine.)
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "board/position.h"
#include "config/settings.h"
#include "game/game.h"
#include "support/capture_output.h"
#include "xboard/command_loop.h"
#include "xboard/xboard.h"

namespace {

// Feeds command text through the real command loop from a temporary file and checks the globals
// and the printed output afterwards. Run is the base; Output wraps it to capture what is printed,
// and Quiet switches to interface mode first. The loop returns at the end of the input, but the
// globals stay, so a test can spread one session over several calls. Tables of cases that must not
// influence each other call ResetAll before each case.
class Loop : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        ResetXboardState();
        ResetPositionState();
        RestoreSettingDefaults();
    }
    // Runs the loop over the input until its end.
    static void Run(const std::string& input) {
        FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        std::fwrite(input.data(), 1, input.size(), stream);
        std::rewind(stream);
        CommandLoop(stream);
        std::fclose(stream);
    }
    // Runs the loop and returns what it printed.
    static std::string Output(const std::string& input) {
        return CaptureOutput([&] { Run(input); });
    }
    // The same without prompts, as under an interface.
    static std::string Quiet(const std::string& input) {
        // Stays set after the call, so a later Output in the same test is also without prompts.
        xboardMode = 1;
        return Output(input);
    }
};

TEST_F(Loop, MemoryChoosesTableBitsBySize) {
    // Mostly pairs on either side of a step, such as 9 and 10 or 199 and 200. Sizes below 5,
    // negative ones too, give the smallest request, 16 bits. A 0 means the command left the value
    // from ResetAll untouched.
    const std::pair<const char*, int32_t> cases[] = {
        {"memory -3", 16}, {"memory 4", 16},  {"memory 5", 17},   {"memory 9", 17},
        {"memory 10", 18}, {"memory 17", 18}, {"memory 18", 20},  {"memory 25", 20},
        {"memory 26", 19}, {"memory 30", 19}, {"memory 49", 19},  {"memory 50", 22},
        {"memory 99", 22}, {"memory 100", 23}, {"memory 199", 23},
        {"memory 200", 0}, {"memory 500", 0}, {"memory 99999999999", 0},   // no change
        {"memory", 0},     {"memory x", 0},                                  // nothing read
    };
    for (const auto& [line, bits] : cases) {
        ResetAll();
        Run(std::string(line) + "\n");
        EXPECT_EQ(requestedTtBits, bits) << line;
    }
}

TEST_F(Loop, MemoryIgnoredAfterAHashOption) {
    acceptMemoryCommand = 0;
    requestedTtBits = 16;
    // With the command accepted, 100 would have requested 23 bits.
    Run("memory 100\n");
    EXPECT_EQ(requestedTtBits, 16);
}

TEST_F(Loop, SideCommands) {
    struct Case {
        const char* name;
        int32_t edited;
        int32_t bookthinker;
        const char* input;
        Colour side;
        Colour onMove;   // before any move the command also names the side on move
    };
    // Normally the engine gets the side opposite to the one named, while the named side is on
    // move. After an edit, or with use_bookthinker set, it gets the named side itself. "black"
    // alone leaves the engine with WHITE; a following "force" or "result" turns that into BLACK
    // and keeps the side on move. In a series of colour commands the last one decides.
    const Case cases[] = {
        {"white plays black", 0, 0, "white\n", BLACK, WHITE},
        {"black plays white", 0, 0, "black\n", WHITE, BLACK},
        {"white after edit", 1, 0, "white\n", WHITE, WHITE},
        {"black after edit", 1, 0, "black\n", BLACK, BLACK},
        {"white with bookthinker", 0, 1, "white\n", WHITE, WHITE},
        {"black with bookthinker", 0, 1, "black\n", BLACK, BLACK},
        {"force", 0, 0, "black\nforce\n", BLACK, BLACK},
        {"result", 0, 0, "black\nresult 1-0 {White mates}\n", BLACK, BLACK},
        {"kludge", 0, 0, "white\nblack\nwhite\n", BLACK, WHITE},
    };
    for (const Case& c : cases) {
        ResetAll();
        positionEdited = c.edited;
        use_bookthinker = c.bookthinker;
        Run(c.input);
        EXPECT_EQ(engineSide, c.side) << c.name;
        EXPECT_EQ(sideToMove, c.onMove) << c.name;
        EXPECT_EQ(forceMode, 1) << c.name;
    }
}

TEST_F(Loop, IcsFollowsTheLastCommand) {
    // An argument of "-" switches the mode off; a host name or no argument at all switches it on.
    const std::pair<const char*, int32_t> cases[] = {
        {"ics chessclub.com\n", 1},
        {"ics chessclub.com\nics -\n", 0},
        {"ics -\nics\n", 1},
    };
    for (const auto& [input, mode] : cases) {
        ResetAll();
        Run(input);
        EXPECT_EQ(icsMode, mode) << input;
    }
}

TEST_F(Loop, MoveNowStopsTheNextSearch) {
    // No search follows in this input, so both flags are still set when the loop returns.
    Run("?\n");
    EXPECT_EQ(moveNowRequest, 1);
    EXPECT_EQ(stopSearch, 1);
}

TEST_F(Loop, ExitLeavesAnalysisButKeepsForceMode) {
    analyzeMode = 1;
    Run("exit\n");
    EXPECT_EQ(analyzeMode, 0);
    EXPECT_EQ(forceMode, 1);
}

TEST_F(Loop, ExitOutsideAnalysisIsAnUnknownWordOnceMovesWereMade) {
    EXPECT_EQ(Quiet("exit\n"), "");
    // The same word was silent with no moves made; a non-zero count turns it into an error. No
    // prompt precedes the message because the Quiet call above left interface mode on.
    moveCount = 3;
    EXPECT_EQ(Output("exit\n"), "Error (unknown command): exit\n");
}

TEST_F(Loop, MissingArgumentsChangeNothingAndPrintNothing) {
    // Recognisable values, so a handler that treated a missing number as 0 would be noticed. A
    // name made of spaces counts as missing too.
    maxSearchDepth = 12;
    timeBudget = 1234;
    requestedTtBits = 17;
    std::string output =
        Quiet("ping\nping x\nsd\nsd x\nname\nname   \nst\nst x\nmemory\nvariant\n");
    EXPECT_EQ(output, "");
    EXPECT_EQ(maxSearchDepth, 12);
    EXPECT_EQ(timeBudget, 1234);
    EXPECT_EQ(requestedTtBits, 17);
}

TEST_F(Loop, TimeWithoutNumberRecomputesFromTheLastClock) {
    // Set directly, so the budget can come from nothing but the stored clock: 6000 / 140 = 42,
    // times 10 is 420.
    clockTime = 6000;
    Run("time\n");
    EXPECT_EQ(clockTime, 6000);
    EXPECT_EQ(timeBudget, 420);
    // The clock alone would allow 2140; three fixed seconds less a twentieth, 3000 - 150, give
    // 2850.
    Run("time 30000\nst 3\n");
    EXPECT_EQ(timeBudget, 2850) << "st replaces the allowance of time";
    // A separate run on purpose: the fixed time lives in the globals, not in the loop, and must
    // survive into the next one.
    Run("time 30000\n");
    EXPECT_EQ(timeBudget, 2850) << "and time no longer replaces it";
    Run("level 40 0:30 0\n");
    EXPECT_EQ(movesPerControl, 40);
    EXPECT_EQ(clockTime, 0);
}

TEST_F(Loop, NumbersAreClampedNotWrapped) {
    EXPECT_EQ(Quiet("ping 99999999999\nping -99999999999\nping +7\nping 12abc\n"),
              "pong 2147483647\npong -2147483648\npong 7\npong 12\n");
    // The message shows the clamped number, while the stored depth keeps its low eight bits as a
    // signed value: 2147483647 ends in 0xFF, which is -1.
    EXPECT_EQ(Output("sd 99999999999\n"), "\ndepth set to 2147483647\n");
    EXPECT_EQ(maxSearchDepth, -1);
}

TEST_F(Loop, StatusRequestAndBlankLinesAreSilent) {
    // Called without Quiet so that prompts are visible: five silent lines and the ping together
    // produce a single one. A "." followed by spaces still counts as a status request.
    EXPECT_EQ(Output(".\n  \n\t\r\n\n.  \nping 1\n"), "\n> pong 1\n");
}

TEST_F(Loop, ThinkingOutputSwitch) {
    // The confirmation is printed in interface mode as well.
    EXPECT_EQ(Quiet("nopost\n"), "Thinking output (pv lines) is off\n");
    EXPECT_EQ(postThinking, 0);
    EXPECT_EQ(Output("post\n"), "Thinking output (pv lines) is on\n");
    EXPECT_EQ(postThinking, 1);
}

TEST_F(Loop, A2A3BeforeAnyGameDoesNothing) {
    EXPECT_EQ(Quiet("a2a3\n"), "");
    EXPECT_EQ(moveCount, 0);
}

TEST_F(Loop, DrawAnswerFollowsScoreAndOffer) {
    const char* declined =
        "\n[VelMoro] draw declined!\nVelMoro is still optimistic about it's chances\nto win!\n";
    struct Case {
        int16_t score;
        int32_t acceptable;
        int32_t ics;
        std::string reply;
    };
    // The score limit is -300: there the engine offers a draw, at -299 it declines. A set
    // drawAcceptable overrides the score, even at 500. In ICS mode the tellics lines come after
    // the normal reply and do not replace it.
    const Case cases[] = {
        {-300, 0, 0, "\noffer draw\n"},
        {-299, 0, 0, declined},
        {500, 1, 0, "\noffer draw\n"},
        {-300, 0, 1, "\noffer draw\ntellics say offer draw\n"},
        {0, 0, 1,
         std::string(declined) +
             "tellics say draw declined!\ntellics say still optimistic about my chances\n"},
    };
    for (const Case& c : cases) {
        ResetAll();
        // Has to follow ResetAll, which would undo it and bring the prompts back into the compared
        // text.
        xboardMode = 1;
        rootScore = c.score;
        drawAcceptable = c.acceptable;
        icsMode = c.ics;
        EXPECT_EQ(Output("draw\n"), c.reply) << c.score;
    }
}

}  // namespace
