#include "xboard/line_reader.h"

#include <cctype>
#include <cstring>

#include "base/base.h"
#include "game/game.h"
#include "xboard/protocol_support.h"
#include "xboard/xboard_state.h"

namespace {

// The line being read: the protocol's 255 characters at most.
LineAssembly line(LINE_SIZE);

// The line in the protocol's form: at most 255 characters, cut at a NUL
// byte, with its line end while it fits (a NUL ends the line there, as if
// it were one).
void CopyOut(char* buffer) {
    std::memset(buffer, 0, LINE_SIZE);
    int length = line.nulAt >= 0 ? line.nulAt : line.length;
    if (length > LINE_SIZE - 1) length = LINE_SIZE - 1;
    std::memcpy(buffer, line.text, static_cast<size_t>(length));
    if (length < LINE_SIZE - 1 && (line.endedByNewline || line.nulAt >= 0)) buffer[length] = '\n';
}

// A waiting line that changes nothing for the command loop.
bool IsIgnorableLine() {
    char text[LINE_SIZE];
    CopyOut(text);
    return IsBlankLine(text) || IsStatusRequest(text);
}

}  // namespace

bool ReadLine(FILE* stream, char* buffer) {
    ReadLineBytes(line, stream);
    const bool gotLine = line.started;
    if (gotLine) CopyOut(buffer);
    else std::memset(buffer, 0, LINE_SIZE);
    ClearLine(line);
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
    for (;;) {
        if (!PollLineBytes(line, stream)) return false;
        if (!line.started) return true;   // input has ended: stop and let the loop see it
        if (!IsIgnorableLine()) return true;
        ClearLine(line);
    }
}

void ResetLineReader() {
    ClearLine(line);
    line.stream = nullptr;
}
