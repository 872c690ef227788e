// velmoro-perft: counts the leaves of the legal move tree with the engine's
// own generator and make/unmake.
//
//   velmoro-perft [--divide] DEPTH [FEN]
//   velmoro-perft --suite FILE [--max-depth D]
//
// Results go to stdout; timing, and anything the engine library prints,
// goes to stderr.

#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/setup.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Result stream, kept separate from stdout because main may point it at a duplicate of the
// original descriptor. Print results through this, since a plain printf would end up on stderr
// after the redirection.
FILE* out = stdout;

// Callback handed to PerftDivide, which supplies a move and the leaf count below it; each call
// writes one line such as "e2e4 20".
void PrintDivided(const Move& move, uint64_t leaves) {
    char text[8] = {};
    FormatCoordinateMove(move, text);
    std::fprintf(out, "%s %" PRIu64 "\n", text, leaves);
}

// The clock's epoch is arbitrary, so only the difference between two readings means anything. A
// steady clock keeps that difference from going negative when the system time is changed.
double NowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// For example, 1000000 nodes in 0.25 s gives time_ms 250 and nps 4000000. A zero interval reports
// nps 0 instead of dividing by zero.
void ReportTiming(uint64_t nodes, double seconds) {
    const double ms = seconds * 1000.0;
    const double nps = seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
    std::fprintf(stderr, "time_ms %.0f nps %.0f\n", ms, nps);
}

// Returns 2 so that callers can write "return Usage()"; status 1 is kept for a suite that ran and
// had failures.
int Usage() {
    std::fprintf(stderr,
                 "usage: velmoro-perft [--divide] DEPTH [FEN]\n"
                 "       velmoro-perft --suite FILE [--max-depth D]\n");
    return 2;
}

// Accepts only text that is a decimal number to its end: "12" passes, while "12x", "abc" and the
// empty string fail. value may already be overwritten when the result is false.
bool ParseInt(const char* text, long long& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *end == '\0';
}

struct Expectation {
    int depth;
    uint64_t nodes;
};

// Splits "FEN ;D1 n ;D2 n ..." into the FEN and its depth counts.
bool ParseSuiteLine(const std::string& line, std::string& fen, std::vector<Expectation>& expected) {
    const size_t semicolon = line.find(';');
    fen = line.substr(0, semicolon);
    while (!fen.empty() && (fen.back() == ' ' || fen.back() == '\t')) fen.pop_back();
    expected.clear();
    // "F ;D1 20 ;D2 400" yields the FEN "F" and the pairs {1, 20} and {2, 400}. Without a
    // semicolon the whole line is the FEN, the loop is skipped and the expectation list stays
    // empty, which still counts as readable.
    size_t pos = semicolon;
    while (pos != std::string::npos) {
        const size_t next = line.find(';', pos + 1);
        const std::string field = line.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        int depth = 0;
        unsigned long long nodes = 0;
        if (std::sscanf(field.c_str(), " D%d %llu", &depth, &nodes) != 2 || depth < 1) return false;
        expected.push_back({depth, static_cast<uint64_t>(nodes)});
        pos = next;
    }
    return !fen.empty();
}

// Returns 0 if no line failed, 1 if at least one did, and 2 if the file can't be opened. A bad
// line counts as a failure but doesn't stop the run.
int RunSuite(const char* fileName, int maxDepth) {
    FILE* file = std::fopen(fileName, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", fileName);
        return 2;
    }
    int passed = 0;
    int failed = 0;
    uint64_t totalNodes = 0;
    const double start = NowSeconds();
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string fen;
        std::vector<Expectation> expected;
        if (!ParseSuiteLine(line, fen, expected)) {
            std::fprintf(out, "FAIL %s (unreadable line)\n", line.c_str());
            ++failed;
            continue;
        }
        if (!SetupFromFen(fen.c_str())) {
            std::fprintf(out, "FAIL %s (bad position)\n", fen.c_str());
            ++failed;
            continue;
        }
        bool ok = true;
        for (const Expectation& e : expected) {
            // Skipped depths count neither for nor against the line, so one whose depths all
            // exceed the limit is still reported as ok.
            if (e.depth > maxDepth) continue;
            // Perft takes only a depth and works on the position SetupFromFen installed. That
            // position is not set up again between depths, so each count relies on the previous
            // one having unmade all its moves.
            const uint64_t found = Perft(e.depth);
            totalNodes += found;
            if (found != e.nodes) {
                std::fprintf(out, "FAIL %s depth %d expected %" PRIu64 " found %" PRIu64 "\n", fen.c_str(), e.depth,
                             e.nodes, found);
                ok = false;
                // The first mismatch ends this line, so it adds one failure however many deeper
                // counts would also differ.
                break;
            }
        }
        if (ok) {
            std::fprintf(out, "ok %s\n", fen.c_str());
            ++passed;
        } else {
            ++failed;
        }
    }
    std::fclose(file);
    ReportTiming(totalNodes, NowSeconds() - start);
    std::fprintf(out, "%d passed, %d failed\n", passed, failed);
    return failed > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Keep the results alone on stdout: whatever the engine library prints
    // is sent to stderr instead.
    std::fflush(stdout);
    // The duplicate must be taken before dup2 replaces descriptor 1, or the original stdout would
    // be lost. If dup or fdopen fails, out stays on the unredirected stdout and results still
    // appear.
    const int resultFd = dup(STDOUT_FILENO);
    if (resultFd >= 0) {
        FILE* results = fdopen(resultFd, "w");
        if (results != nullptr) {
            out = results;
            dup2(STDERR_FILENO, STDOUT_FILENO);
        }
    }

    bool divide = false;
    const char* suite = nullptr;
    long long maxDepth = 99;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--divide") == 0) {
            divide = true;
        } else if (std::strcmp(argv[i], "--suite") == 0 && i + 1 < argc) {
            suite = argv[++i];
        } else if (std::strcmp(argv[i], "--max-depth") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], maxDepth)) return Usage();
        } else {
            // An option that lacks its value also lands here, so "--suite" alone is then rejected
            // as a non-numeric depth.
            positional.push_back(argv[i]);
        }
    }

    long long depth = 0;
    std::string fen;
    if (suite != nullptr) {
        if (!positional.empty()) return Usage();
    } else {
        if (positional.empty() || !ParseInt(positional[0], depth) || depth < 0 || depth > 64) return Usage();
        // Joining the remaining arguments with single spaces lets the FEN be given quoted or as
        // separate words.
        for (size_t i = 1; i < positional.size(); ++i) {
            if (!fen.empty()) fen += ' ';
            fen += positional[i];
        }
        if (fen.empty()) fen = START_FEN;
    }

    // Done after the argument checks, so a usage error returns without this work, and before any
    // position is set up or searched.
    SetUpTablesForTools(1);
    int status = 0;
    if (suite != nullptr) {
        status = RunSuite(suite, static_cast<int>(maxDepth));
    } else {
        if (!SetupFromFen(fen.c_str())) {
            std::fprintf(stderr, "bad position: %s\n", fen.c_str());
            return 2;
        }
        const double start = NowSeconds();
        // Depth 0 has no root moves to list, so it uses plain Perft even with --divide.
        const uint64_t nodes = divide && depth > 0 ? PerftDivide(static_cast<int>(depth), PrintDivided) : Perft(static_cast<int>(depth));
        ReportTiming(nodes, NowSeconds() - start);
        std::fprintf(out, "%" PRIu64 "\n", nodes);
    }
    std::fflush(out);
    ReleaseMovePool();
    return status;
}
