// Reading lines from a stream one byte at a time (getc on an unbuffered
// stream, so that stdio never holds bytes ahead of the descriptor a poll
// looks at), with a poll that takes what has arrived and never waits. Both
// front ends read their input through it; each applies its protocol's rules
// to what it assembled (how long a line may be, what a NUL byte or an
// overlong line means).
#pragma once

#include <cstdio>

// One line being assembled. Its characters, the line end left out, are in
// text (at most capacity - 1 of them; the rest is counted as dropped). A
// carriage return right before the line end is dropped.
struct LineAssembly {
    explicit LineAssembly(int bufferSize)
        : capacity(bufferSize < CAPACITY_LIMIT ? bufferSize : CAPACITY_LIMIT) {}
    static constexpr int CAPACITY_LIMIT = 16384;
    FILE* stream = nullptr;
    char text[CAPACITY_LIMIT] = {};
    int capacity;              // of text, at most CAPACITY_LIMIT
    int length = 0;            // characters stored in text
    int nulAt = -1;            // where the first NUL byte came, else -1
    bool overflowed = false;   // characters beyond capacity - 1 came
    bool carriageReturn = false;   // a '\r' held back: dropped if '\n' follows
    bool started = false;      // a byte of this line was consumed
    bool endedByNewline = false;
    bool complete = false;     // the line has ended (line end or end of input)
};

// Forgets the line (and the stream when another one is used next).
void ClearLine(LineAssembly& line);
// Reads on until the line is complete, waiting for bytes.
void ReadLineBytes(LineAssembly& line, FILE* stream);
// Takes the bytes that have arrived without waiting; true once the line is
// complete (its end, or the end of input, reached). A stream without a
// file descriptor (a memory stream) is read like a pipe whose writer has
// sent everything.
bool PollLineBytes(LineAssembly& line, FILE* stream);
