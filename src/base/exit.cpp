#include "base/exit.h"

#include <cstdio>
#include <cstdlib>

void Terminate(int status) {
    if (terminateHook != nullptr) terminateHook(status);
    std::fflush(stdout);
    std::exit(status);
}

void AllocationFailed() {
    std::printf("ERROR: malloc van ptr mislukt\n");
    Terminate(1);
}
