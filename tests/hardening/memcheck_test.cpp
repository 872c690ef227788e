// The engine under valgrind's memcheck: a scripted complete game and a
// scripted analysis end without memory errors, without definite or
// indirect leaks, and with both allocation counters at 0. Built only when
// valgrind was found (and not in the sanitizer build).
#ifdef VELMORO_VALGRIND

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// One step of a script: the text to send, then (when not empty) the text
// to wait for in the output before the next step.
struct Step {
    std::string send;
    std::string waitFor;
};

struct MemcheckRun {
    std::string output;
    std::string log;
    int status = -1;
    bool timedOut = false;
};

MemcheckRun RunUnderMemcheck(const std::vector<Step>& script, int timeoutSeconds) {
    ScratchDir dir;
    const std::string logPath = dir.path() + "/memcheck.log";
    MemcheckRun run;
    {
        EngineProcess engine(dir.path(), {}, {},
                             {VELMORO_VALGRIND, "--tool=memcheck", "--error-exitcode=97", "--leak-check=full",
                              "--show-leak-kinds=definite,indirect", "--errors-for-leak-kinds=definite,indirect",
                              "--log-file=" + logPath});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        auto msLeft = [&]() {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            return left.count() > 0 ? static_cast<int>(left.count()) : 0;
        };
        for (const Step& step : script) {
            engine.Send(step.send);
            // The text may begin with the line end of the output before it.
            const size_t from = run.output.empty() ? 0 : run.output.size() - 1;
            std::string line;
            while (!step.waitFor.empty() && run.output.find(step.waitFor, from) == std::string::npos) {
                if (msLeft() == 0 || !engine.ReadLine(line, msLeft())) {
                    run.timedOut = true;
                    break;
                }
                run.output += line + "\n";
            }
            if (run.timedOut) break;
        }
        engine.CloseInput();
        if (!run.timedOut) run.output += engine.ReadAll(msLeft());
        run.status = engine.Wait(run.timedOut ? 0 : msLeft());
        if (run.status == -1) run.timedOut = true;
    }
    std::ifstream log(logPath);
    std::stringstream text;
    text << log.rdbuf();
    run.log = text.str();
    return run;
}

void ExpectClean(const MemcheckRun& run) {
    EXPECT_FALSE(run.timedOut) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("ERROR SUMMARY: 0 errors"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("definitely lost: "), run.log.find("definitely lost: 0 bytes")) << run.log;
    EXPECT_EQ(run.log.find("indirectly lost: "), run.log.find("indirectly lost: 0 bytes")) << run.log;
    EXPECT_NE(run.output.find("Allocated move lists: 0\nAllocated path moves: 0\n"), std::string::npos)
        << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
}

// A game with castling, an en-passant capture, engine moves, take-backs,
// and a second game that the engine wins by mate: it announces the mating
// move without making it, the interface enters it, and the engine, now on
// the mated side, finds no move.
TEST(Memcheck, CompleteGames) {
    const std::vector<Step> script = {
        {"xboard\nnew\nforce\ne2e4\nd7d5\ne4e5\nf7f5\ne5f6\ng8f6\nf1b5\nc7c6\ng1f3\nc6b5\ne1g1\nsd 3\ngo\n",
         "\nmove "},
        {"go\n", "\nmove "},
        {"undo\nremove\ngo\n", "\nmove "},
        {"new\nforce\ne2e4\ne7e5\nd1h5\nb8c6\nf1c4\ng8f6\nsd 3\ngo\n", "computer mates"},
        {"force\nh5f7\ngo\n", "[Velmoro] Mate"},
    };
    const MemcheckRun run = RunUnderMemcheck(script, 240);
    ExpectClean(run);
}

// An analysis that deepens until the interface speaks, then a second one
// after a set-up position.
TEST(Memcheck, Analysis) {
    const std::vector<Step> script = {
        {"xboard\nnew\nforce\ne2e4\ne7e5\npost\nanalyze\n", "\n 4 "},
        {".\nexit\nedit\nKe1\nQd1\nc\nKe8\nPa7\n.\nanalyze\n", "\n 4 "},
        {"exit\n", ""},
    };
    const MemcheckRun run = RunUnderMemcheck(script, 240);
    ExpectClean(run);
}

// A UCI session (chosen by its first command): the remark stream, positions
// with moves, a search cut by "stop", perft, then the end of input.
TEST(Memcheck, UciSession) {
    const std::vector<Step> script = {
        {"uci\nisready\nucinewgame\nposition startpos moves e2e4 e7e5 g1f3\ngo depth 3\n", "bestmove"},
        {"position fen 4k3/P7/8/8/8/8/7p/4K3 w - - 0 1 moves a7a8q\ngo infinite\n", "info depth 2"},
        {"isready\nstop\n", "bestmove"},
        {"position fen 8/8/8/8 w - -\ngo perft 2\n", "Nodes searched"},
    };
    const MemcheckRun run = RunUnderMemcheck(script, 240);
    EXPECT_FALSE(run.timedOut) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("ERROR SUMMARY: 0 errors"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("definitely lost: "), run.log.find("definitely lost: 0 bytes")) << run.log;
    EXPECT_EQ(run.log.find("indirectly lost: "), run.log.find("indirectly lost: 0 bytes")) << run.log;
    EXPECT_NE(run.output.find("info string Allocated move lists: 0\ninfo string Allocated path moves: 0\n"),
              std::string::npos)
        << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
}

}  // namespace

#endif  // VELMORO_VALGRIND
