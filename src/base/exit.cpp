/*
 * Hands the status to an installed hook first, and otherwise flushes and exits.
 */
#include "base/exit.h"

#include <cstdio>
#include <cstdlib>

#include "base/report.h"

void Terminate(int status) {
    if (terminateHook != nullptr) terminateHook(status);
    std::fflush(stdout);
    std::exit(status);
}

void AllocationFailed() {
    Say("ERROR: malloc van ptr mislukt\n");
    Terminate(1);
}
