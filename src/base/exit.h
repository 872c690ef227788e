// The one way out of the process, with a hook that a test or fuzz harness
// replaces, and the report of a failed allocation.
#pragma once

// Every end of the process goes through Terminate. Without a hook it flushes
// standard output and exits with the status; a harness installs a hook that
// unwinds back to itself instead (the hook must not return).
using TerminateHook = void (*)(int status);
inline TerminateHook terminateHook = nullptr;
[[noreturn]] void Terminate(int status);

// Prints the allocation-failure line and ends the process with status 1, so
// that the failure is never reported as a success.
[[noreturn]] void AllocationFailed();
