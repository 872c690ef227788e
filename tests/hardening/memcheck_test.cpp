// The engine under valgrind's memcheck: a scripted complete game and a
// scripted analysis end without memory errors, without definite or
// indirect leaks, and with both allocation counters at 0. Built only when
// valgrind was found (and not in the sanitizer build).
#ifdef VELMORO_VALGRIND

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    int in[2];
    int out[2];
    MemcheckRun run;
    if (pipe(in) != 0 || pipe(out) != 0) return run;
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        const std::string logOption = "--log-file=" + logPath;
        execl(VELMORO_VALGRIND, VELMORO_VALGRIND, "--tool=memcheck", "--error-exitcode=97",
              "--leak-check=full", "--show-leak-kinds=definite,indirect",
              "--errors-for-leak-kinds=definite,indirect", logOption.c_str(), VELMORO_BINARY,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    auto readSome = [&](int waitMs) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) return false;
        run.output.append(chunk, static_cast<size_t>(n));
        return true;
    };
    for (const Step& step : script) {
        if (write(in[1], step.send.data(), step.send.size()) != static_cast<ssize_t>(step.send.size())) break;
        const size_t from = run.output.size();
        while (!step.waitFor.empty() && run.output.find(step.waitFor, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                run.timedOut = true;
                break;
            }
            readSome(200);
        }
        if (run.timedOut) break;
    }
    close(in[1]);
    while (!run.timedOut) {
        if (std::chrono::steady_clock::now() >= deadline) {
            run.timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char chunk[4096];
            const ssize_t n = read(out[0], chunk, sizeof chunk);
            if (n <= 0) break;
            run.output.append(chunk, static_cast<size_t>(n));
        }
    }
    if (run.timedOut) kill(pid, SIGKILL);
    int raw = 0;
    waitpid(pid, &raw, 0);
    close(out[0]);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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

}  // namespace

#endif  // VELMORO_VALGRIND
