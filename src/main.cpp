#include <cstring>

#include "driver/engine.h"
#include "uci/uci.h"

// Picks the front end: UCI with the option -uci, else XBoard, which hands
// over to UCI when "uci" is the first command.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-uci") == 0) return UciMain(argc, argv);
    firstCommandHook = UciFirstCommand;
    return EngineMain(argc, argv);
}
