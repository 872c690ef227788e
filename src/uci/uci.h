// The UCI front end: the same engine (search, evaluation, settings) under
// the Universal Chess Interface protocol. It sits above the XBoard driver
// and reuses its initialisation and clock rules; the driver never uses it.
#pragma once

#include <cstdio>

// The engine's main in UCI mode (option -uci): the driver's start-up
// without a banner, then a UCI session on standard input.
int UciMain(int argc, char** argv);

// Installed as the driver's first-command hook: "uci" as the first command
// of an XBoard session switches to UCI for the rest of it. Returns false for
// any other line.
bool UciFirstCommand(FILE* stream, const char* line);

// Reads and answers UCI commands from the stream until "quit" (which ends
// the process) or the end of input (which returns). firstLine, when not
// null, is handled first, as if read from the stream. The caller has
// started the remark stream (BeginRemarks) when remarks are to reach the
// interface as "info string" lines.
void UciSession(FILE* stream, const char* firstLine);

// Prints the allocation counters (as remarks) and ends the process with 0.
[[noreturn]] void UciQuit();
