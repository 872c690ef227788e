// The UCI front end: the same engine (search, evaluation, settings) under
// the Universal Chess Interface protocol, on the protocol-neutral core,
// beside the XBoard front end (neither uses the other).
#pragma once

#include <cstdio>

// The engine's main in UCI mode: with the option -uci (firstLine null), the
// start-up without a banner, then a UCI session on standard input; or the
// session that goes on from the XBoard front end's start-up, with its first
// line. Prints the allocation counters and ends the process.
int UciMain(int argc, char** argv, const char* firstLine);

// Whether a session's first command is UCI's ("uci"): main then runs UCI.
bool UciTakesFirstCommand(const char* line);

// Reads and answers UCI commands from the stream until "quit" (which ends
// the process) or the end of input (which returns). firstLine, when not
// null, is handled first, as if read from the stream. The caller has
// started the remark stream (BeginRemarks) when remarks are to reach the
// interface as "info string" lines.
void UciSession(FILE* stream, const char* firstLine);

// Prints the allocation counters (as remarks) and ends the process with 0.
[[noreturn]] void UciQuit();
