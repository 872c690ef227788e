#include "game/engine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "board/board.h"
#include "config/settings.h"
#include "eval/eval.h"
#include "game/game_state.h"
#include "game/time_control.h"
#include "hash/transposition.h"
#include "search/search.h"

namespace {

// The command line's -coord, which the settings' defaults must not undo.
bool coordinatesByCommandLine = false;

void InstallInterruptHandler() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = InterruptHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;   // a blocked read resumes after the signal
    sigaction(SIGINT, &action, nullptr);
}

// Reads the hash-size options and the switch -coord. The switch is no
// hash option: it leaves the memory command alone and skips nothing.
void ReadCommandLine(int argc, char** argv) {
    int i = 1;
    while (i < argc) {
        if (std::strcmp(argv[i], "-coord") == 0) {
            SetCoordinateMoves();
            coordinatesByCommandLine = true;
            ++i;
            continue;
        }
        // The options are the table sizes, "-hash-" and the megabytes.
        bool recognised = false;
        for (const HashSize& size : hashSizes) {
            char option[24];
            std::snprintf(option, sizeof option, "-hash-%d", static_cast<int>(size.megabytes));
            if (std::strcmp(argv[i], option) == 0) {
                acceptMemoryCommand = 0;
                requestedTtBits = size.bits;
                recognised = true;
                break;
            }
        }
        // The argument after a recognised option is skipped unexamined.
        i += recognised ? 2 : 1;
    }
}

}  // namespace

void PrepareProcess(int argc, char** argv) {
    ResetGameState();
    SetEngineSide(BLACK);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    InstallInterruptHandler();
    ReadCommandLine(argc, argv);
}

void InterruptHandler(int signalNumber) {
    // Absorb the signal: only re-arm the handler (sigaction is async-signal-safe).
    int savedErrno = errno;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = InterruptHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
    errno = savedErrno;
}

void InitialiseEngine() {
    RestoreTimeAdjust();
    ReadSettings("velmoro.ini");
    // A size the file names overrides the command line and the memory
    // command, which is ignored from then on.
    if (settingsTtBits != 0) {
        requestedTtBits = settingsTtBits;
        acceptMemoryCommand = 0;
    }
    InitTableFromSettings();
    SetUpTables(HashKeySeed(), engineSide);
    ClearHistoryTable();
    ResetAllocationCounters();

    SetForceMode(0);
    maxSearchDepth = DEFAULT_DEPTH_CAP;
    moveCount = 0;
    ResetMoveAllowance();
}

void ResetGameState() {
    ResetEvalState();
    ResetSearchGameState();
    ResetClockAndCounters();
}

void InitialiseFreshEngine() {
    RestoreSettingDefaults();
    if (coordinatesByCommandLine) SetCoordinateMoves();
    ResetKeepMethod();
    ResetGameState();
    InitialiseEngine();
}

uint8_t ChooseKeepMethod(uint8_t current) {
    if (Use_New != 0) return KEEP_NEW;
    if (Use_Big1 != 0) return KEEP_BIG1;
    if (Use_BigAll != 0) return KEEP_BIGALL;
    if (Use_Deep != 0) return KEEP_DEEP;
    if (Use_Old != 0) return KEEP_OLD;
    return current;
}

void InitTableFromSettings() {
    InitTranspositionTable(requestedTtBits, ChooseKeepMethod(keepMethod));
    ResetSearchLimits();
}

void ResetAllocationCounters() {
    ResetMoveListCounter();
    ResetPathCounter();
}

void PrintAllocationCounters() {
    Say("Allocated move lists: %d\n", static_cast<int>(allocatedMoveLists));
    Say("Allocated path moves: %d\n", static_cast<int>(allocatedPathMoves));
}
