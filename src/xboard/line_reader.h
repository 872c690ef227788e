// Protocol line reading: at most 255 characters per line, the rest of a
// longer line discarded, a trailing carriage return dropped.
#pragma once

#include <cstdio>

// The stream the command loop and edit mode read (stdin in the engine).
inline FILE* inputStream = nullptr;

// Reads one line into buffer (size LINE_SIZE), keeping its '\n' when there
// is one. Returns false at end of input with nothing read.
bool ReadLine(FILE* stream, char* buffer);
// True when the line holds nothing but blanks and its line end.
bool IsBlankLine(const char* line);

// Analysis watch: true when a line other than "." is waiting on the input
// stream. Waiting "." lines are read and dropped; the first other line is
// kept and returned by the next ReadLine. Never blocks: a stream without a
// file descriptor (a memory stream) is read like a pipe whose writer has
// sent all its input.
bool AnalyzeInputPending();
// The search's poll hook of the XBoard front end: the analysis watch while
// analysing, and nothing otherwise (a game's search reads no input).
bool AnalysisInputWaits();
