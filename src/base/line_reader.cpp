/*
 * Assembles a line byte by byte in a state that outlives the call, so a poll that runs dry is
 * resumed by the next call. Both readers pass bytes to Feed until complete is set; the caller must
 * then call ClearLine, or the same line is returned again.
 */
#include "base/line_reader.h"

#include <poll.h>

#include <cerrno>

namespace {

void UseStream(LineAssembly& line, FILE* stream) {
    if (line.stream != stream) {
        ClearLine(line);
        line.stream = stream;
    }
}

void Store(LineAssembly& line, char c) {
    // One cell stays free: with capacity 4, three characters are stored and a fourth only sets
    // overflowed.
    if (line.length < line.capacity - 1) line.text[line.length++] = c;
    else line.overflowed = true;
}

// Takes one byte of the stream.
void Feed(LineAssembly& line, int c) {
    line.started = true;
    if (c == '\n') {
        line.carriageReturn = false;
        line.endedByNewline = true;
        line.complete = true;
        return;
    }
    // The held '\r' had no newline after it, so it belongs to the text: "a\r\rb" keeps both.
    if (line.carriageReturn) {
        line.carriageReturn = false;
        Store(line, '\r');
    }
    if (c == '\r') {
        line.carriageReturn = true;
    } else if (c == 0) {
        // The NUL itself is not stored: "ab", NUL, "c" gives nulAt 2 and text "abc".
        if (line.nulAt < 0) line.nulAt = line.length;
    } else {
        Store(line, static_cast<char>(c));
    }
}

// Leaves endedByNewline false; started tells an unterminated last line from no input at all.
void EndOfInput(LineAssembly& line) {
    line.carriageReturn = false;
    line.complete = true;
}

}  // namespace

void ClearLine(LineAssembly& line) {
    line.length = 0;
    line.text[0] = 0;
    line.nulAt = -1;
    line.overflowed = false;
    line.carriageReturn = false;
    line.started = false;
    line.endedByNewline = false;
    line.complete = false;
}

void ReadLineBytes(LineAssembly& line, FILE* stream) {
    UseStream(line, stream);
    while (!line.complete) {
        const int c = std::getc(stream);
        if (c != EOF) {
            Feed(line, c);
        } else if (std::ferror(stream) && errno == EINTR) {
            std::clearerr(stream);   // a read interrupted by a signal: again
        } else {
            EndOfInput(line);
        }
    }
}

bool PollLineBytes(LineAssembly& line, FILE* stream) {
    UseStream(line, stream);
    const int fd = fileno(stream);
    while (!line.complete) {
        if (fd >= 0) {
            pollfd request{fd, POLLIN, 0};
            if (poll(&request, 1, 0) <= 0) return false;
        }
        const int c = std::getc(stream);
        if (c != EOF) {
            Feed(line, c);
        } else if (std::ferror(stream) && errno == EINTR) {
            std::clearerr(stream);
            return false;
        } else {
            EndOfInput(line);
        }
    }
    return true;
}
