#include <cstring>

#include "bench/bench.h"
#include "driver/engine.h"
#include "uci/uci.h"

// Picks the front end: the bench for "velmoro bench [DEPTH]", UCI with the
// option -uci, else XBoard, which hands over to UCI when "uci" is the first
// command.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return BenchMain(argc - 1, argv + 1, "velmoro bench");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-uci") == 0) return UciMain(argc, argv);
    firstCommandHook = UciFirstCommand;
    return EngineMain(argc, argv);
}
