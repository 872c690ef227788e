
/*
 * Runs an XBoard session from process set-up to exit, or returns early when the first command
 * belongs to another protocol. The banner precedes any reading, so that other protocol's session
 * has already shown it.
 */
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "game/game.h"
#include "xboard/xboard.h"

namespace {

void PrintBanner() {
    Say("\nVelMoro chess engine v%s\n", VERSION_TEXT);
    Say("------------------------------\n");
}

}  // namespace

bool RunXboard(int argc, char** argv, FirstCommandTest otherProtocol, char* handover, size_t size) {
    PrepareProcess(argc, argv);

    PrintBanner();
    Say("\n--------\n");
    Say("\nThis version of VelMoro is Winboard only!.\n");
    Say("\nIt must be loaded into a Winboard compatible\n");
    Say("\nchess gui interface.\n\n");
    Say("Type 'quit' to terminate\n\n");
    Say("\n> ");

    inputStream = stdin;
    if (CommandLoop(stdin, otherProtocol) == LoopEnd::HandedOver) {
        // A line longer than the buffer is cut to size - 1 characters and still terminated.
        std::snprintf(handover, size, "%s", inputLine);
        return true;
    }

    PrintAllocationCounters();
    Terminate(0);
}
