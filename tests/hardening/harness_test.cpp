// The in-process harness of the fuzz targets: an end of the process
// unwinds back to the harness, and after its reset the next run behaves as
// in a fresh process, whatever the unwound run held. Also the analysis
// watch on a stream without a file descriptor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/exit.h"
#include "board/move_list.h"
#include "board/position.h"
#include "game/game.h"
#include "harness.h"
#include "hash/transposition.h"
#include "search/paths.h"
#include "search/search_state.h"
#include "support/capture_output.h"
#include "support/engine_process.h"
#include "xboard/command_loop.h"
#include "xboard/line_reader.h"
#include "xboard/protocol_support.h"
#include "xboard/xboard.h"

namespace {

// No node budget, and the engine's own poll interval: the runs search as
// the engine does.
const harness::Limits kLimits{6, 1000, 16, 0, POLL_INTERVAL};

struct LoopRun {
    std::string output;
    int status;
};

// The command loop on the text, through the harness, from a reset engine.
LoopRun RunLoop(const std::string& text) {
    harness::ResetEngine(kLimits);
    FILE* stream = harness::OpenInput(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kLimits);
    LoopRun run{"", -2};
    run.output = CaptureOutput([&] {
        run.status = harness::RunGuarded(
            [](void* s) {
                CommandLoop(static_cast<FILE*>(s));
                PrintAllocationCounters();
            },
            stream);
    });
    std::fclose(stream);
    return run;
}

class HarnessTest : public testing::Test {
protected:
    static void SetUpTestSuite() { harness::Initialise(false); }
    void TearDown() override { harness::ResetEngine(kLimits); }
};

// A short game with engine moves; without thinking lines its output does
// not depend on the clock.
const std::string kReference = "xboard\nnopost\nnew\nforce\ne2e4\ne7e5\nsd 3\ngo\nping 1\n";

TEST_F(HarnessTest, RunAfterAnUnwindMatchesAFreshRun) {
    const LoopRun fresh = RunLoop(kReference);
    ASSERT_EQ(fresh.status, -1);
    ASSERT_NE(fresh.output.find("move "), std::string::npos) << fresh.output;
    ASSERT_NE(fresh.output.find("Allocated move lists: 0\nAllocated path moves: 0\n"), std::string::npos);

    struct Ending {
        const char* name;
        void (*body)();
        int status;
    };
    const std::vector<Ending> endings = {
        {"quit in the command loop",
         [] {
             const std::string text = "new\nforce\ne2e4\nquit\nping 2\n";
             FILE* s = harness::OpenInput(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kLimits);
             struct Closer {
                 FILE* f;
                 ~Closer() { std::fclose(f); }
             } closer{s};
             CommandLoop(s);
         },
         0},
        {"table-size check during the initialisation",
         [] {
             requestedTtBits = 7;   // one level of 64 entries: below the table's minimum
             InitialiseEngine();
         },
         0},
        {"end while lists, paths and the table are held",
         [] {
             InitialiseEngine();
             Move* list = TakeMoveBlock();
             CountMoveList();
             list[0] = Move{};
             for (int i = 0; i < 40; ++i) {
                 rootPaths[i] = NewPathNode();
                 rootPaths[i]->next = NewPathNode();
             }
             Terminate(3);
         },
         3},
    };
    for (const Ending& ending : endings) {
        harness::ResetEngine(kLimits);
        int status = -2;
        CaptureOutput([&] { status = harness::RunGuarded([](void* b) { reinterpret_cast<void (*)()>(b)(); },
                                                    reinterpret_cast<void*>(ending.body)); });
        EXPECT_EQ(status, ending.status) << ending.name;

        const LoopRun again = RunLoop(kReference);
        EXPECT_EQ(again.status, -1) << ending.name;
        EXPECT_EQ(again.output, fresh.output) << ending.name;
        EXPECT_EQ(allocatedMoveLists, 0) << ending.name;
        EXPECT_EQ(allocatedPathMoves, 0) << ending.name;
    }
    EXPECT_EQ(terminateHook, nullptr) << "the harness restores the hook it replaced";
}

// Analysis in the command loop reads a memory stream (no descriptor): the
// lines after "analyze" are already there, so the search stops after its
// first iteration, as on a pipe that holds them.
TEST_F(HarnessTest, AnalysisStopsWhenTheMemoryStreamHoldsMoreInput) {
    std::string text = "new\nanalyze\nexit\nping 5\n";
    FILE* stream = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(stream, nullptr);
    harness::ResetEngine(kLimits);
    std::string out = CaptureOutput([&] {
        harness::RunGuarded([](void* s) { CommandLoop(static_cast<FILE*>(s)); }, stream);
    });
    std::fclose(stream);
    // Thinking lines: depth, score, time and nodes, then the path.
    std::vector<std::string> depths;
    for (const std::string& line : SplitLines(out)) {
        int depth = 0, score = 0, time = 0;
        unsigned long nodes = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %lu ", &depth, &score, &time, &nodes) == 4)
            depths.push_back(line.substr(0, 2));
    }
    EXPECT_EQ(depths, std::vector<std::string>{" 1"}) << out;
    EXPECT_NE(out.find("pong 5\n"), std::string::npos) << out;
}

TEST_F(HarnessTest, AnalysisWatchOnAMemoryStream) {
    struct Case {
        std::string input;
        bool pending;
        std::string next;   // what ReadLine then returns ("<end>" at the end)
    };
    const std::vector<Case> cases = {
        {"exit\nping 4\n", true, "exit\n"},
        {".\n\n  \n.\nping 6\n", true, "ping 6\n"},   // status requests and blank lines dropped
        {".\n", true, "<end>"},                        // only a status request, then the end
        {"", true, "<end>"},                           // the end itself stops the search
        {"ping 7", true, "ping 7"},                    // a last line without line end
    };
    for (const Case& c : cases) {
        harness::ResetEngine(kLimits);
        FILE* stream = harness::OpenInput(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size(), kLimits);
        ASSERT_NE(stream, nullptr);
        inputStream = stream;
        EXPECT_EQ(AnalyzeInputPending(), c.pending) << c.input;
        char buffer[LINE_SIZE];
        const std::string next = ReadLine(stream, buffer) ? std::string(buffer) : "<end>";
        EXPECT_EQ(next, c.next) << c.input;
        std::fclose(stream);
        inputStream = nullptr;
        ResetLineReader();
    }
}

}  // namespace
