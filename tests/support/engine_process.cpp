/*
 * Forks the engine with a pipe on its stdin and another on its stdout, then feeds and reads it
 * under deadlines. Output arrives through Fill, which appends a chunk to pending_; ReadLine and
 * ReadAll take from that buffer and ReadUntil goes through ReadLine, so the readers can follow one
 * another on the same stream. status_ stays at -2 until Wait has reaped the child, and the
 * destructor kills a child still in that state. RunEngine chains these steps for one batch of
 * input.
 */
#include "support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef VELMORO_BINARY
#define VELMORO_BINARY "build/velmoro"
#endif

ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/velmoro-test-XXXXXX";
    // mkdtemp fills in the X's in place and returns its argument, so pattern has to be a writable
    // array.
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
    // After a failed mkdtemp path_ is the shared /tmp, which must not be deleted.
    if (path_ != "/tmp") {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

void ScratchDir::WriteFile(const std::string& name, const std::string& contents) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out << contents;
}

EngineProcess::EngineProcess(const std::string& directory, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment, const std::vector<std::string>& launcher) {
    // Writing to an engine that has ended would otherwise kill the test process; with the signal
    // ignored, write fails and Send stops.
    signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        // If the child kept this write end, its own stdin would never reach its end after
        // CloseInput.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (chdir(directory.c_str()) != 0) _exit(127);
        for (const std::string& assignment : environment) putenv(strdup(assignment.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : launcher) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(const_cast<char*>(VELMORO_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // argv[0] is the launcher when one is given, with the engine as its argument. execv does
        // not search PATH and returns only on failure, which Wait reports as 127.
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    // As long as the parent held this write end, Fill would never see the end of the output.
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
}

EngineProcess::~EngineProcess() {
    CloseInput();
    // Once reaped, the child's pid may belong to another process, so only an unreaped child is
    // killed.
    if (pid_ > 0 && status_ == -2) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (fromChild_ >= 0) close(fromChild_);
}

void EngineProcess::Send(const std::string& bytes) {
    size_t done = 0;
    while (toChild_ >= 0 && done < bytes.size()) {
        ssize_t n = write(toChild_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

void EngineProcess::CloseInput() {
    if (toChild_ >= 0) {
        close(toChild_);
        toChild_ = -1;
    }
}

// True means that bytes were added to pending_. On false, eof_ tells an ended output from a
// timeout.
bool EngineProcess::Fill(int timeoutMs) {
    if (eof_ || fromChild_ < 0) return false;
    pollfd p{fromChild_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[4096];
    ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    pending_.append(chunk, static_cast<size_t>(n));
    return true;
}

bool EngineProcess::ReadLine(std::string& line, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        // Taking the time left anew on each round keeps output that trickles in from stretching
        // the timeout.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || !Fill(static_cast<int>(left))) {
            // If the output ends after "id\nuci", one call gives "id" and the next "uci", without
            // its newline. On a mere timeout the partial line stays buffered.
            if (eof_ && !pending_.empty()) {
                line = pending_;
                pending_.clear();
                return true;
            }
            return false;
        }
    }
}

std::string EngineProcess::ReadUntil(const std::string& text, bool& found, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string all;
    found = false;
    std::string line;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0 || !ReadLine(line, static_cast<int>(left))) return all;
        all += line + "\n";
        if (line.find(text) != std::string::npos) {
            found = true;
            return all;
        }
    }
}

std::string EngineProcess::ReadAll(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!eof_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        if (!Fill(static_cast<int>(left)) && !eof_) break;
    }
    std::string all = pending_;
    pending_.clear();
    return all;
}

int EngineProcess::Wait(int timeoutMs) {
    if (status_ != -2) return status_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int raw = 0;
    for (;;) {
        pid_t r = waitpid(pid_, &raw, WNOHANG);
        if (r == pid_) {
            // A child ended by a signal counts as -1, the same as one killed at the deadline.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            status_ = -1;
            return status_;
        }
        usleep(2000);
    }
}

void EngineProcess::Signal(int signalNumber) {
    // pid_ is -1 when no child was started, and kill(-1) would signal every process this user may
    // signal.
    if (pid_ > 0) kill(pid_, signalNumber);
}

EngineRun RunEngine(const std::string& input, const std::vector<std::string>& args,
                    const std::string& iniContents, int timeoutMs,
                    const std::vector<std::string>& environment) {
    ScratchDir dir;
    if (!iniContents.empty()) dir.WriteFile("velmoro.ini", iniContents);
    // Declared after dir and so destroyed first: the child is gone before its directory is
    // removed.
    EngineProcess engine(dir.path(), args, environment);
    engine.Send(input);
    engine.CloseInput();
    EngineRun run;
    run.output = engine.ReadAll(timeoutMs);
    // ReadAll only stops reading at its deadline; the kill comes here, up to two seconds later.
    run.status = engine.Wait(2000);
    return run;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb\n" gives "a", "" and "b": empty lines count, but a final newline adds none.
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}
