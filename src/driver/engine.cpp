#include "driver/engine.h"

#include <cstdio>
#include <cstdlib>

int EngineMain(int, char**) { return 0; }
void PrintBanner() {}
void InterruptHandler(int) {}
void InitialiseEngine() {}
void ResetAllocationCounters() {}
void PrintAllocationCounters() {}

void Terminate(int status) {
    if (terminateHook != nullptr) terminateHook(status);
    std::fflush(stdout);
    std::exit(status);
}

void AllocationFailed() {
    std::printf("ERROR: malloc van ptr mislukt\n");
    Terminate(0);
}
