// Line input and output of the UCI front end. Lines are longer here than
// in the XBoard protocol ("position startpos moves ..." grows by five
// characters a ply), and the engine's remarks, which the lower layers hand
// to the report seam, reach the interface as "info string" lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Longest line taken, its terminating zero included: a game of well over
// two thousand plies.
constexpr int UCI_LINE_SIZE = 16384;

enum class UciLineStatus {
    Line,      // a line, without its line end
    TooLong,   // longer than UCI_LINE_SIZE - 1 characters: read to its end and dropped
    HasNul,    // held a NUL byte: read to its end and dropped
    End,       // end of input, nothing read
};

// Reads the next line into buffer (UCI_LINE_SIZE bytes), waiting for it.
// A carriage return before the line end is dropped.
UciLineStatus UciReadLine(FILE* stream, char* buffer);

// The same without waiting: true when a whole line, or the end of input,
// was there and has been read (status as above); false when the line is
// not complete yet (the bytes read so far are kept for the next call). A
// stream without a file descriptor is read as a pipe whose writer has sent
// everything.
bool UciPollLine(FILE* stream, char* buffer, UciLineStatus& status);

// Drops a partly read line (tests, a new session).
void UciResetInput();

// Writes one protocol line, with printf formatting; the line end is added.
[[gnu::format(printf, 1, 2)]] void UciSend(const char* format, ...);

// From here on, the texts of the engine's layers (the report seam) reach
// the interface as "info string <line>", one line for each non-blank line.
void BeginRemarks();
// Back to the texts as they are (a partial remark is sent first).
void EndRemarks();
// Sends a remark's partial line now, so that it keeps its place before a
// protocol line.
void FlushRemarks();
