// Process entry, the initialisation sequence and the one way out.
#pragma once

#include <cstdint>

inline int32_t acceptMemoryCommand = 1;
inline int32_t requestedTtBits = 0;
inline int32_t initDone = 0;
inline int32_t ignoreEmptyMove = 0;

// The engine's main: start-up, command loop on stdin, counters, exit 0.
int EngineMain(int argc, char** argv);
void PrintBanner();
void InterruptHandler(int signalNumber);
void InitialiseEngine();
void ResetAllocationCounters();
void PrintAllocationCounters();

// Every end of the process goes through here. The engine's hook flushes and
// exits with the status; a test or fuzz harness installs one that unwinds
// back to itself instead (it must not return).
using TerminateHook = void (*)(int status);
inline TerminateHook terminateHook = nullptr;
[[noreturn]] void Terminate(int status);

// Prints the allocation-failure line and ends the process with status 0.
[[noreturn]] void AllocationFailed();
