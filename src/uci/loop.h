// What the parts of the UCI front end share: the initialisation as "new"
// runs it (with the options the interface set applied after it), and the
// handling of one command line.
#pragma once

#include <cstdio>

// The engine's initialisation, once, before the first command that needs
// a position or a table; afterwards the table set up again when an option
// changed it.
void UciInitialiseOnce();

// "debug on": the front end reports its decisions as "info string" lines.
inline bool uciDebug = false;

// Handles one command line (without its line end).
void UciRunCommand(const char* line, FILE* stream);

// The session's state back to that of a fresh process (tests, fuzzing).
void UciResetSession();
