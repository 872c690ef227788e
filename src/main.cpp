#include <cstring>

#include "bench/bench.h"
#include "uci/uci.h"
#include "xboard/xboard.h"

// Picks the front end: the bench for "velmoro bench [DEPTH]", UCI with the
// option -uci or with "uci" as the first command, else XBoard.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return BenchMain(argc - 1, argv + 1, "velmoro bench");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-uci") == 0) return UciMain(argc, argv, nullptr);
    char firstLine[LINE_SIZE];
    if (RunXboard(argc, argv, UciTakesFirstCommand, firstLine, sizeof firstLine))
        return UciMain(argc, argv, firstLine);
    return 0;
}
