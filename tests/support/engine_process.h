// Runs the real engine binary as a child process for transcript tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A fresh scratch directory under /tmp, removed with its files on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file (e.g. velmoro.ini) into the directory.
    void WriteFile(const std::string& name, const std::string& contents) const;

private:
    std::string path_;
};

// An engine child with pipes on stdin and stdout, running in a directory.
// A launcher (a program and its arguments, such as valgrind and its
// options) runs the engine when given.
class EngineProcess {
public:
    EngineProcess(const std::string& directory, const std::vector<std::string>& args = {},
                  const std::vector<std::string>& environment = {},
                  const std::vector<std::string>& launcher = {});
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes raw bytes to the engine's stdin.
    void Send(const std::string& bytes);
    void SendLine(const std::string& line) { Send(line + "\n"); }
    void CloseInput();
    // Reads one output line (without '\n'); false on end of output or timeout.
    bool ReadLine(std::string& line, int timeoutMs = 10000);
    // Reads lines until one contains the text; returns everything read,
    // that line included. Sets found when the text appeared in time.
    std::string ReadUntil(const std::string& text, bool& found, int timeoutMs = 10000);
    // Reads all remaining output until the engine ends; returns it.
    std::string ReadAll(int timeoutMs = 30000);
    // Waits for the process; returns its exit status, or -1 after a kill.
    int Wait(int timeoutMs = 10000);
    void Signal(int signalNumber);

private:
    bool Fill(int timeoutMs);
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
    bool eof_ = false;
    int status_ = -2;
};

struct EngineRun {
    std::string output;
    int status = -1;
};

// Runs the engine with the given stdin contents in a scratch directory
// (with velmoro.ini holding iniContents when that is non-empty); the run is
// killed after timeoutMs.
EngineRun RunEngine(const std::string& input, const std::vector<std::string>& args = {},
                    const std::string& iniContents = "", int timeoutMs = 30000,
                    const std::vector<std::string>& environment = {});

// Splits text into lines (without their '\n').
std::vector<std::string> SplitLines(const std::string& text);
