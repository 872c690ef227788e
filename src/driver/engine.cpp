/*
 * Starts the program and prepares the engine's state. EngineMain sets up unbuffered streams and
 * the SIGINT handler, reads the options, prints the banner and hands stdin to CommandLoop, then
 * prints the allocation counters and calls Terminate. InitialiseEngine is a separate step that
 * reads the settings file and builds the tables. The two meet in requestedTtBits, which a hash
 * option sets and InitTableFromSettings passes on as the table size.
 */
#include "driver/engine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/geometry.h"
#include "board/keys.h"
#include "board/move_list.h"
#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "driver/command_loop.h"
#include "driver/game_state.h"
#include "driver/line_reader.h"
#include "driver/time_control.h"
#include "eval/setup.h"
#include "eval/values.h"
#include "hash/transposition.h"
#include "search/ordering.h"
#include "search/paths.h"

namespace {

constexpr const char* VERSION_TEXT = "1.26wb TQ";

struct HashOption {
    const char* text;
    int32_t bits;
};

// Table sizes selectable on the command line; 22 and 32 are paired with 20
// and 19 bits on purpose (the same pairing as the "memory" command).
constexpr HashOption hashOptions[] = {
    {"-hash-3", 16},  {"-hash-6", 17},  {"-hash-12", 18},  {"-hash-22", 20},
    {"-hash-32", 19}, {"-hash-82", 22}, {"-hash-164", 23},
};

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
            coordinate_moves = 1;
            ++i;
            continue;
        }
        bool recognised = false;
        for (const HashOption& option : hashOptions) {
            if (std::strcmp(argv[i], option.text) == 0) {
                acceptMemoryCommand = 0;
                // The first of two adjacent options wins, because the second is skipped: "-hash-12
                // -hash-32" leaves 18 bits.
                requestedTtBits = option.bits;
                recognised = true;
                break;
            }
        }
        // The argument after a recognised option is skipped unexamined.
        i += recognised ? 2 : 1;
    }
}

}  // namespace

int EngineMain(int argc, char** argv) {
    SetEngineSide(BLACK);
    // Without a buffer each prompt and answer reaches the interface at once; output to a pipe
    // would otherwise wait until a block was full.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    InstallInterruptHandler();
    ReadCommandLine(argc, argv);

    PrintBanner();
    std::printf("\n--------\n");
    std::printf("\nThis version of VelMoro is Winboard only!.\n");
    std::printf("\nIt must be loaded into a Winboard compatible\n");
    std::printf("\nchess gui interface.\n\n");
    std::printf("Type 'quit' to terminate\n\n");
    std::printf("\n> ");

    inputStream = stdin;
    CommandLoop(stdin);

    PrintAllocationCounters();
    Terminate(0);
}

void PrintBanner() {
    std::printf("\nVelMoro chess engine v%s\n", VERSION_TEXT);
    std::printf("------------------------------\n");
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
    // The signal may arrive between a failed call and the check of its errno, so the interrupted
    // code must find its own value again.
    errno = savedErrno;
}

void InitialiseEngine() {
    // Set before the read, so that a time_adjust from an earlier read does not outlive its line in
    // the file.
    timeAdjust = 60;
    ReadSettings("velmoro.ini");
    // Has to follow ReadSettings, because the keep method is chosen from the flags that the file
    // sets.
    InitTableFromSettings();
    SetUpTables(HashKeySeed(), engineSide);
    ClearHistoryTable();
    ResetAllocationCounters();

    ignoreEmptyMove = 1;
    SetForceMode(0);
    maxSearchDepth = 80;
    moveCount = 0;
    ResetMoveAllowance();
}

// The first non-zero flag in this order wins. Use_Big1 is 1 by default, so Use_Deep takes effect
// only when the file also sets Use_Big1 to 0. With all five at 0 the current method stays.
uint8_t ChooseKeepMethod(uint8_t current) {
    if (Use_New != 0) return KEEP_NEW;
    if (Use_Big1 != 0) return KEEP_BIG1;
    if (Use_BigAll != 0) return KEEP_BIGALL;
    if (Use_Deep != 0) return KEEP_DEEP;
    if (Use_Old != 0) return KEEP_OLD;
    return current;
}

void InitTableFromSettings() { InitTranspositionTable(requestedTtBits, ChooseKeepMethod(keepMethod)); }

void ResetAllocationCounters() {
    allocatedMoveLists = 0;
    allocatedPathMoves = 0;
}

void PrintAllocationCounters() {
    std::printf("Allocated move lists: %d\n", static_cast<int>(allocatedMoveLists));
    std::printf("Allocated path moves: %d\n", static_cast<int>(allocatedPathMoves));
}
