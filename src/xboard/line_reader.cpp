#include "xboard/line_reader.h"

#include <poll.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "game/game.h"
#include "xboard/protocol_support.h"
#include "xboard/xboard_state.h"

namespace {

// One line being assembled from single bytes. Bytes are taken one at a time
// (getc on the unbuffered input, so stdio never holds bytes ahead), which lets
// the analysis watch read part of a line and the next ReadLine finish it.
struct LineAssembly {
    FILE* stream = nullptr;
    char text[LINE_SIZE] = {};
    int length = 0;           // characters stored in text
    bool storing = true;      // false once the line is full or cut at a NUL
    bool carriageReturn = false;   // a '\r' held back: dropped if '\n' follows
    bool started = false;     // a byte of this line was consumed
    bool complete = false;    // the line has ended (line end or end of input)
};

LineAssembly line;

void ClearLine() {
    std::memset(line.text, 0, sizeof line.text);
    line.length = 0;
    line.storing = true;
    line.carriageReturn = false;
    line.started = false;
    line.complete = false;
}

void UseStream(FILE* stream) {
    if (line.stream != stream) {
        ClearLine();
        line.stream = stream;
    }
}

void Store(char c) {
    if (!line.storing) return;
    line.text[line.length++] = c;
    if (line.length >= LINE_SIZE - 1) line.storing = false;   // the rest is discarded
}

// Takes one byte of the stream; true when it ends the line.
bool Feed(int c) {
    line.started = true;
    if (c == '\n' || c == 0) {
        // A NUL cuts the line there as if it ended; the bytes up to the
        // real line end are still consumed and discarded.
        line.carriageReturn = false;
        Store('\n');
        line.storing = false;
        if (c == '\n') line.complete = true;
        return line.complete;
    }
    if (line.carriageReturn) {
        line.carriageReturn = false;
        Store('\r');
    }
    if (c == '\r') {
        line.carriageReturn = true;
        return false;
    }
    Store(static_cast<char>(c));
    return false;
}

void EndOfInput() {
    line.carriageReturn = false;
    line.complete = true;
}

// Reads the next byte, retrying a read interrupted by a signal.
int NextByte(FILE* stream) {
    for (;;) {
        int c = std::getc(stream);
        if (c != EOF || !std::ferror(stream) || errno != EINTR) return c;
        std::clearerr(stream);
    }
}

// A waiting line that changes nothing for the command loop.
bool IsIgnorableLine(const char* text) { return IsBlankLine(text) || IsStatusRequest(text); }

}  // namespace

bool ReadLine(FILE* stream, char* buffer) {
    UseStream(stream);
    while (!line.complete) {
        int c = NextByte(stream);
        if (c == EOF) {
            EndOfInput();
            break;
        }
        Feed(c);
    }
    bool gotLine = line.started;
    std::memset(buffer, 0, LINE_SIZE);
    if (gotLine) std::memcpy(buffer, line.text, static_cast<size_t>(line.length));
    ClearLine();
    return gotLine;
}

bool IsBlankLine(const char* text) {
    for (int i = 0; text[i] != 0; i++) {
        if (!std::isspace(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

bool AnalysisInputWaits() { return analyzeMode && AnalyzeInputPending(); }

bool AnalyzeInputPending() {
    FILE* stream = inputStream;
    if (stream == nullptr) return false;
    UseStream(stream);
    int fd = fileno(stream);
    for (;;) {
        if (line.complete) {
            if (line.started && !IsIgnorableLine(line.text)) return true;
            if (!line.started) return true;   // input has ended: stop and let the loop see it
            ClearLine();
            continue;
        }
        // A stream without a descriptor lives in memory: all its bytes are
        // there and reading never waits, so it is read on like a pipe
        // whose writer has sent everything.
        if (fd >= 0) {
            pollfd request{fd, POLLIN, 0};
            if (poll(&request, 1, 0) <= 0) return false;
        }
        int c = std::getc(stream);
        if (c == EOF) {
            if (std::ferror(stream) && errno == EINTR) {
                std::clearerr(stream);
                return false;
            }
            EndOfInput();
            continue;
        }
        Feed(c);
    }
}

void ResetLineReader() {
    ClearLine();
    line.stream = nullptr;
}
