#include "harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/exit.h"
#include "board/geometry.h"
#include "board/keys.h"
#include "board/move_list.h"
#include "board/position.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/values.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/paths.h"
#include "search/search_state.h"
#include "xboard/xboard.h"

namespace harness {
namespace {

// Thrown by the terminate hook through the engine's frames. The engine
// holds no resource in its frames other than pool blocks and path
// elements, which ResetEngine takes back wholesale.
struct EngineExit {
    int status;
};

[[noreturn]] void UnwindToHarness(int status) { throw EngineExit{status}; }

struct Input {
    const uint8_t* data;
    size_t size;
    size_t position;
    Limits limits;
};

// The nodes the run's searches have taken so far. Every search starts its
// count from 0 and stamps its start time; a new stamp is a new search.
struct NodeAccount {
    double searchStart = 0.0;
    uint32_t seenOfSearch = 0;
    uint64_t taken = 0;
} account;

void TakeNodes() {
    if (searchStartTime != account.searchStart) {
        account.searchStart = searchStartTime;
        account.seenOfSearch = 0;
    }
    const uint32_t counted = nodeCount - virtualNodeCount;
    if (counted > account.seenOfSearch) {
        account.taken += counted - account.seenOfSearch;
        account.seenOfSearch = counted;
    }
}

ssize_t ReadInput(void* cookie, char* buffer, size_t size) {
    Input* input = static_cast<Input*>(cookie);
    ApplyLimits(input->limits);
    const size_t left = input->size - input->position;
    const size_t n = size < left ? size : left;
    std::memcpy(buffer, input->data + input->position, n);
    input->position += n;
    return static_cast<ssize_t>(n);
}

int CloseInput(void* cookie) {
    delete static_cast<Input*>(cookie);
    return 0;
}

std::string workDirectory;

std::string SettingsPath() { return workDirectory + "/velmoro.ini"; }

void RemoveWorkDirectory() {
    if (workDirectory.empty()) return;
    unlink(SettingsPath().c_str());
    rmdir(workDirectory.c_str());
}

}  // namespace

void ApplyLimits(const Limits& limits) {
    // The iteration depth is bounded twice: a search in a position with a
    // bare king or pawns only raises depthCap again (to 10), while the
    // depth limit of the move cycle is only set by commands.
    if (depthCap > limits.depthCap) depthCap = limits.depthCap;
    if (maxSearchDepth > limits.depthCap) maxSearchDepth = limits.depthCap;
    if (timeBudget > limits.timeBudgetMs) timeBudget = limits.timeBudgetMs;
    // What is left of the run's nodes bounds the next search: counted from
    // its start, so a search read from while it runs (analysis, UCI) is
    // held to less. "new" lifts the limit; the next read sets it again.
    // Once the nodes are spent, a search ends before its first iteration
    // and plays its first ordered move.
    if (limits.runNodes == 0) return;
    TakeNodes();
    const uint64_t left = account.taken < limits.runNodes ? limits.runNodes - account.taken : 0;
    if (nodeLimit > left) nodeLimit = static_cast<uint32_t>(left);
}

void Initialise(bool quiet) {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("VELMORO_SEED", "20240601", 1);
    // The settings file is written and read at every run: in memory where
    // there is a memory file system.
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(base) + "/velmoro-harness-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            workDirectory = pattern;
            std::atexit(RemoveWorkDirectory);
            break;
        }
    }
    if (quiet) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            std::fflush(stdout);
            dup2(devNull, STDOUT_FILENO);
            close(devNull);
        }
    }
}

const char* WorkDirectory() { return workDirectory.c_str(); }

bool WriteSettingsFile(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(SettingsPath().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void ResetEngine(const Limits& limits) {
    std::fflush(stdout);
    // After an unwind the root paths may still point into the path pool;
    // they are dropped, never walked, and the pools are freed whole.
    for (PvNode*& path : rootPaths) path = nullptr;
    ResetSearchState();
    ReleasePathPool();
    ReleaseMovePool();
    ResetTableState();
    RestoreSettingDefaults();
    ResetEvalState();
    ResetBoardState();
    ResetXboardState();

    depthCap = limits.depthCap;
    pollInterval = limits.pollInterval;
    requestedTtBits = limits.tableBits;
    // Every table at the harness's size or smaller, however it is asked for
    // (the command line, "memory", a settings file, UCI's Hash).
    SetTableBitsCap(limits.tableBits);
    account = NodeAccount{searchStartTime, 0, 0};
}

FILE* OpenInput(const uint8_t* data, size_t size, const Limits& limits) {
    Input* input = new Input{data, size, 0, limits};
    cookie_io_functions_t functions{};
    functions.read = ReadInput;
    functions.close = CloseInput;
    FILE* stream = fopencookie(input, "r", functions);
    if (stream == nullptr) {
        delete input;
        return nullptr;
    }
    // Unbuffered, so that every byte the engine takes passes ReadInput.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

bool PositionConsistent() {
    int onBoard[2] = {0, 0};
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        const PieceCode piece = board[s];
        if (!IsRealSquare(s)) continue;
        if (piece == EMPTY) continue;
        if (piece & BORDER) return false;
        ++onBoard[piece & 1];
    }
    for (int c = 0; c < 2; ++c) {
        if (pieceCount[c] > 16 || pieceCount[c] != onBoard[c]) return false;
        bool king = false;
        for (int i = 0; i < pieceCount[c]; ++i) {
            const PieceListEntry& entry = pieceList[c][i];
            if (!IsRealSquare(entry.square) || board[entry.square] != entry.piece) return false;
            if ((entry.piece & 1) != c || pieceIndex[entry.square] != i) return false;
            if (entry.piece & KING) king = king || kingSquare[c] == entry.square;
        }
        const bool hasKing = [&] {
            for (int i = 0; i < pieceCount[c]; ++i)
                if (pieceList[c][i].piece & KING) return true;
            return false;
        }();
        if (hasKing && !king) return false;
    }
    return true;
}

int RunGuarded(void (*body)(void*), void* context) {
    const TerminateHook previous = terminateHook;
    terminateHook = UnwindToHarness;
    // The engine looks for its settings in the working directory: the run
    // takes place in the private one, and the caller's is restored after.
    const int callerDirectory = open(".", O_RDONLY | O_DIRECTORY);
    if (!workDirectory.empty() && chdir(workDirectory.c_str()) != 0) std::abort();
    int status = -1;
    try {
        body(context);
    } catch (const EngineExit& exit) {
        status = exit.status;
    }
    if (callerDirectory >= 0) {
        if (fchdir(callerDirectory) != 0) std::abort();
        close(callerDirectory);
    }
    terminateHook = previous;
    std::fflush(stdout);
    return status;
}

}  // namespace harness
