// The real engine binary under scripted input: start-up, prompts, line
// handling, replies and the ways the process ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// The banner already ends in a prompt. A non-blank command sent before "xboard" then prints
// another "\n> " ahead of its reply, which is why expected texts below add a second prompt
// straight after this one.
const std::string kBanner =
    "\nVelMoro chess engine v1.26wb TQ\n"
    "------------------------------\n"
    "\n--------\n"
    "\nThis version of VelMoro is Winboard only!.\n"
    "\nIt must be loaded into a Winboard compatible\n"
    "\nchess gui interface.\n\n"
    "Type 'quit' to terminate\n\n"
    "\n> ";
// Printed last when the input runs out, but not after "quit". Tests that compare the whole output
// therefore also fail if either count is above zero at the end.
const std::string kCounters = "Allocated move lists: 0\nAllocated path moves: 0\n";
// What "xboard" adds: its own prompt (still printed) and its reply.
const std::string kXboard = "\n> feature done=0\n";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// With no input at all the first read meets the end of input. That counts as a normal end: no
// further prompt, just the counters and status 0.
TEST(StartUp, BannerThenCountersAtEndOfInput) {
    EngineRun run = RunEngine("");
    EXPECT_EQ(run.output, kBanner + kCounters);
    EXPECT_EQ(run.status, 0);
}

// The "ping 1" queued behind "quit" must stay unanswered, so the engine has to stop before it
// handles the next line. In the second run "ics" adds a second farewell, sent through "tellics
// say", and no prompt appears because "xboard" came first.
TEST(StartUp, QuitEndsAtOnceWithoutCounters) {
    EngineRun run = RunEngine("quit\nping 1\n");
    EXPECT_EQ(run.output, kBanner + "\n> \nvelmoro terminating!\n");
    EXPECT_EQ(run.status, 0);

    run = RunEngine("xboard\nics freechess.org\nquit\n");
    EXPECT_EQ(run.output, kBanner + kXboard + "\nvelmoro terminating!\ntellics say velmoro terminating!\n");
    EXPECT_EQ(run.status, 0);
}

TEST(StartUp, InterruptSignalIsAbsorbed) {
    // Declared before the engine so that it is destroyed after it; locals go in reverse order, and
    // the process is given this directory's path.
    ScratchDir dir;
    EngineProcess engine(dir.path());
    engine.SendLine("xboard");
    bool found = false;
    // Waiting for the reply proves that the process is up and has handled "xboard". A signal sent
    // earlier could arrive while the program is still starting, when SIGINT's default action would
    // end it.
    engine.ReadUntil("feature done=0", found);
    ASSERT_TRUE(found);
    for (int i = 0; i < 3; i++) engine.Signal(SIGINT);
    // Signals arrive asynchronously. The 50 ms pause lets them take effect before the next
    // command, so a process that dies of them fails the check for "pong 11".
    usleep(50000);
    engine.SendLine("ping 11");
    engine.ReadUntil("pong 11", found);
    EXPECT_TRUE(found);
    // The engine ends at the end of its input, so the pipe has to be closed before the remaining
    // output is collected and the exit status is awaited.
    engine.CloseInput();
    std::string rest = engine.ReadAll(10000);
    // The exact match also shows that the three signals left no late output behind, and that the
    // line break after "pong 11" was already consumed by ReadUntil.
    EXPECT_EQ(rest, kCounters);
    EXPECT_EQ(engine.Wait(), 0);
}

TEST(Lines, PromptsUntilXboard) {
    EngineRun run = RunEngine("ping 1\nxboard\nping 2\n");
    EXPECT_EQ(run.output, kBanner + "\n> pong 1\n" + kXboard + "pong 2\n" + kCounters);
}

TEST(Lines, EmptyBlankAndCarriageReturnLinesAreSilent) {
    // No prompt for any of the blank lines, and none re-runs the ping.
    EngineRun run = RunEngine("\n   \n\t\n\r\n\r\nping 3\r\n  \n\r\n.\n");
    // The single prompt belongs to "ping 3". Its carriage return does not show up in the reply,
    // and the closing "." brings neither a prompt nor an error.
    EXPECT_EQ(run.output, kBanner + "\n> pong 3\n" + kCounters);
}

TEST(Lines, OverLongLineIsCutAndCannotSmuggleACommand) {
    // "name " and "told " are 5 characters long, so with 250 more both lines reach 255, the length
    // that is kept. What follows, "quit" and "zzz ping 5", has to be dropped and not read as a new
    // line.
    const std::string name(250, 'x');
    const std::string told(250, 'y');
    EngineRun run = RunEngine("xboard\nname " + name + "quit\ntold " + told + "zzz ping 5\nping 9\n");
    // The "told" text is followed by one line break here, not by two as for a short line, because
    // the cut removed the line's own end. "pong 9" shows that reading resumes at the next real
    // line.
    EXPECT_EQ(run.output, kBanner + kXboard + "opponent's name is " + name + "\n" + "tellics kibitz " +
                              told + "\n" + "tellics draw\n" + "pong 9\n" + kCounters);
    EXPECT_EQ(run.status, 0);
}

TEST(Lines, NulByteEndsTheLineButNotTheInput) {
    // The length is given because a string built from a plain literal would stop at the NUL, after
    // 13 characters. The count is 7 + 6 + 1 + 5 + 7 = 26. The "quit" behind the NUL is dropped
    // with its line, so "ping 6" is still answered.
    EngineRun run = RunEngine(std::string("xboard\nping 4\0quit\nping 6\n", 26));
    EXPECT_EQ(run.output, kBanner + kXboard + "pong 4\npong 6\n" + kCounters);
}

TEST(Replies, FeatureListExactly) {
    // The list closes with done=1, which ends the wait that done=0 asked of the interface in reply
    // to "xboard". Since the match is exact, order and the repeated variants and setboard lines
    // count too.
    EngineRun run = RunEngine("xboard\nprotover 2\n");
    EXPECT_EQ(run.output, kBanner + kXboard +
                              "feature colors=1\n"
                              "feature myname=\"VelMoro 1.26wb TQ by K.Tolmane\"\n"
                              "feature time=1\n"
                              "feature pause=0\n"
                              "feature sigint=0\n"
                              "feature sigterm=0\n"
                              "feature reuse=0\n"
                              "feature draw=1\n"
                              "feature random=0\n"
                              "feature variants=\"normal\"\n"
                              "feature setboard=0\n"
                              "feature ping=1\n"
                              "feature ics=1\n"
                              "feature memory=1\n"
                              "feature name=1\n"
                              "feature analyze=1\n"
                              "feature variants=\"normal\"\n"
                              "feature setboard=0\n"
                              "feature done=1\n" +
                              kCounters);
}

TEST(Replies, CommandReplies) {
    struct Case {
        const char* name;
        std::string input;   // after "xboard"
        std::string reply;
    };
    // "told" passes on its text with the line break and then adds one, hence the empty line before
    // "tellics draw". "name" takes the first word, so "Bob Smith" becomes Bob, and "ics -"
    // switches the server greeting off again. Cases with an empty reply demand complete silence,
    // errors included.
    const std::vector<Case> cases = {
        {"ping", "ping 7\n", "pong 7\n"},
        {"sd echoes the number read", "sd 300\n", "\ndepth set to 300\n"},
        {"variant normal", "variant normal\n", ""},
        {"other variant", "variant suicide\n", "Error: (unsupported variant)\nunknown variant\n"},
        {"post and nopost", "nopost\npost\n",
         "Thinking output (pv lines) is off\nThinking output (pv lines) is on\n"},
        {"told keeps its line end", "told hello there\n", "tellics kibitz hello there\n\ntellics draw\n"},
        {"told without text", "told\n", "tellics kibitz \ntellics draw\n"},
        {"name", "name Bob\n", "opponent's name is Bob\n"},
        {"name with ics", "ics freechess.org\nname Bob Smith\n",
         "opponent's name is Bob\ntellics say Velmoro is playing Bob\n"},
        {"name after ics -", "ics freechess.org\nics -\nname Bob\n", "opponent's name is Bob\n"},
        {"silent commands",
         "whispered hi\nheardkibitz x\nheardshout x\nheardsshout x\nrating 1800 1900\neasy\nhard\n"
         "accepted draw\ncomputer\notim 100\nrejected\nrandom\nlevel 40 5 0\ntime 100\nst 5\n"
         "memory 32\nics -\nforce\nwhite\nblack\nresult 1-0\n?\n",
         ""},
        {"unknown words before the first move", "hello\nusermove e2e4\n0-0\nexit\n", ""},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh process, so an "ics" or "name" from one case cannot change the
        // reply to another.
        EngineRun run = RunEngine("xboard\n" + c.input);
        EXPECT_EQ(run.output, kBanner + kXboard + c.reply + kCounters) << c.name;
    }
}

TEST(Replies, UnknownWordsAfterAMoveAreErrors) {
    // The first "hello" comes before a move has been played and must stay silent; if it were
    // reported, the list below would begin with two hello lines. "force" keeps the engine from
    // answering e2e4 with a move of its own.
    EngineRun run = RunEngine("xboard\nnew\nforce\nhello\ne2e4\nhello\nusermove e2e4\n0-0\no-o\nexit\n");
    // Cuts off the banner and whatever "new" prints. Without an "Error" the whole output is kept,
    // since substr would throw when given npos as its start.
    std::string afterMove = run.output.substr(run.output.find("Error") == std::string::npos
                                                  ? 0
                                                  : run.output.find("Error"));
    EXPECT_EQ(afterMove,
              "Error (unknown command): hello\n"
              "Error (unknown command): usermove\n"
              "Error (unknown command): 0-0\n"
              "Error (unknown command): o-o\n"
              "Error (unknown command): exit\n" +
                  kCounters);
}

// Entries of each table set up during the run, in order.
std::vector<long> TableEntries(const std::string& output) {
    std::vector<long> entries;
    const std::regex line(R"(Initializing transposition table \((\d+) entries \* 20\))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
        entries.push_back(std::stol((*it)[1]));
    }
    return entries;
}

TEST(TableSize, CommandLineOptionsAndMemoryCommand) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<long> entries;
    };
    // The list of entries also fixes how often a table is set up: one size per "new", in order. In
    // the last case "memory 4" and "ping 1" must not add a size between the two.
    const std::vector<Case> cases = {
        {{}, "new\n", {524288}},
        {{"-hash-3"}, "new\n", {65536}},
        {{"-hash-6"}, "new\n", {131072}},
        {{"-hash-12"}, "new\n", {262144}},
        {{"-hash-22"}, "new\n", {1048576}},
        {{"-hash-32"}, "new\n", {524288}},
        {{"-hash-82"}, "new\n", {4194304}},
        {{"-hash-164"}, "new\n", {8388608}},
        {{"-hash-3", "-hash-164"}, "new\n", {65536}},        // the argument after an option is skipped
        {{"-hash-3", "x", "-hash-164"}, "new\n", {8388608}},  // the last recognised option wins
        {{"-hash-99", "-hash-6"}, "new\n", {131072}},        // unknown arguments advance by one
        {{"-hash-6"}, "memory 100\nnew\n", {131072}},        // memory ignored after an option
        {{}, "memory 17\nnew\nmemory 18\nnew\nmemory 30\nnew\nmemory 500\nnew\n",
         {262144, 1048576, 524288, 524288}},
        {{}, "new\nmemory 4\nping 1\nnew\n", {524288, 65536}},   // takes effect at the next new
    };
    for (const Case& c : cases) {
        EngineRun run = RunEngine("xboard\n" + c.input, c.args);
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        EXPECT_EQ(TableEntries(run.output), c.entries) << label << "| " << c.input;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Initialisation, EditAnalyzeAndGoBeforeNewSetTheEngineUp) {
    EngineRun run = RunEngine("xboard\nedit\n.\n");
    // Exactly one set-up is expected: zero would mean that the command ran on an engine not yet
    // prepared, two that it was prepared again.
    EXPECT_EQ(TableEntries(run.output).size(), 1u) << run.output;
    run = RunEngine("xboard\nanalyze\n", {}, "", 60000);
    EXPECT_EQ(TableEntries(run.output).size(), 1u) << run.output;
    // "go" before any "new": set up once, then the engine moves for white.
    run = RunEngine("xboard\ngo\n", {}, "", 60000);
    EXPECT_EQ(TableEntries(run.output).size(), 1u) << run.output;
    EXPECT_TRUE(Contains(run.output, "\nmove ")) << run.output;
}

TEST(Initialisation, NewGreetsTheServerOnlyInIcsMode) {
    EXPECT_TRUE(Contains(RunEngine("xboard\nics fics\nnew\n").output, "tellics say Thanks for playing me!\n"));
    // The search is for the bare word "tellics", so outside ics mode no other server command may
    // slip out either.
    EXPECT_FALSE(Contains(RunEngine("xboard\nnew\n").output, "tellics"));
}

TEST(Analyze, EndOfInputEndsTheAnalysis) {
    EngineRun run = RunEngine("xboard\nnew\nanalyze\n", {}, "", 60000);
    EXPECT_EQ(run.status, 0);
    // Guards the subtraction below. With a shorter output the unsigned difference would wrap round
    // and substr would throw instead of giving a readable failure.
    ASSERT_GE(run.output.size(), kCounters.size());
    EXPECT_EQ(run.output.substr(run.output.size() - kCounters.size()), kCounters);
}

TEST(Analyze, WaitingCommandStopsTheAnalysisAndTheSideToMoveIsKept) {
    // a2a3 in the set-up idiom is played; analyze must not turn the side to
    // move over, so the take-back after it names black's first move.
    EngineRun run =
        RunEngine("xboard\nnew\nforce\na2a3\ne7e6\nanalyze\n.\nexit\nundo\n", {}, "", 60000);
    // The three dots mark black's half of move 1: a2a3 was white's half and e7e6 is the one taken
    // back.
    EXPECT_TRUE(Contains(run.output, "Undoing move 1... e7-e6 \n")) << run.output;
    EXPECT_EQ(run.status, 0);
}

TEST(SetUpMove, A2A3IsPlayedWhenLegalAndSilentWhenNot) {
    EngineRun run = RunEngine("xboard\nnew\nforce\na2a3\nundo\n");
    EXPECT_TRUE(Contains(run.output, "Undoing move 1. a2-a3 \n")) << run.output;

    // No pawn on a2: only the set-up mark, no error line.
    run = RunEngine("xboard\nnew\nforce\nedit\n#\nKe1\nc\nKe8\n.\na2a3\n");
    // The edit block clears the board with "#", puts a white king on e1, changes colour with "c"
    // and adds a black king on e8, so a2a3 has no piece to move.
    EXPECT_FALSE(Contains(run.output, "Error")) << run.output;
    EXPECT_FALSE(Contains(run.output, "Illegal")) << run.output;

    // Played as the opponent's opening move, it is answered.
    run = RunEngine("xboard\nnew\nsd 2\na2a3\n", {}, "", 60000);
    // "sd 2" keeps the search for the answer shallow. The leading line break in the pattern
    // demands that "move" starts a line.
    EXPECT_TRUE(Contains(run.output, "\nmove ")) << run.output;
}

}  // namespace
