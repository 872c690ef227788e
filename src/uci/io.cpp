#include "uci/io.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "base/base.h"

namespace {

// The line being read (up to UCI_LINE_SIZE - 1 characters).
static_assert(UCI_LINE_SIZE <= LineAssembly::CAPACITY_LIMIT, "the assembly holds a whole line");
LineAssembly input(UCI_LINE_SIZE);

// Hands the assembled line out; at the end of input with nothing read, End.
UciLineStatus Finish(char* buffer) {
    UciLineStatus status = UciLineStatus::Line;
    if (!input.started) status = UciLineStatus::End;
    else if (input.nulAt >= 0) status = UciLineStatus::HasNul;
    else if (input.overflowed) status = UciLineStatus::TooLong;
    const int length = status == UciLineStatus::Line ? input.length : 0;
    std::memcpy(buffer, input.text, static_cast<size_t>(length));
    buffer[length] = 0;
    ClearLine(input);
    return status;
}

// Remarks: the texts the engine's layers Say while they are on, cut into
// lines.
struct RemarkLines {
    bool on = false;
    char line[1024] = {};
    size_t length = 0;
};

RemarkLines remarks;

void SendRemarkLine() {
    // Blanks at the end say nothing; a line of nothing but blanks is none.
    while (remarks.length > 0 && (remarks.line[remarks.length - 1] == ' ' || remarks.line[remarks.length - 1] == '\t'))
        --remarks.length;
    if (remarks.length > 0) {
        static const char prefix[] = "info string ";
        char text[sizeof prefix + sizeof remarks.line + 1];
        std::memcpy(text, prefix, sizeof prefix - 1);
        std::memcpy(text + sizeof prefix - 1, remarks.line, remarks.length);
        size_t total = sizeof prefix - 1 + remarks.length;
        text[total++] = '\n';
        WriteToStandardOutput(text, total);
    }
    remarks.length = 0;
}

// The report sink of UCI mode.
void WriteRemarks(const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n') {
            SendRemarkLine();
        } else if (c == '\r' || c == 0) {
            // not part of a protocol line
        } else {
            // A line beyond the buffer goes out in pieces.
            if (remarks.length == sizeof remarks.line) SendRemarkLine();
            remarks.line[remarks.length++] = c;
        }
    }
}

}  // namespace

UciLineStatus UciReadLine(FILE* stream, char* buffer) {
    ReadLineBytes(input, stream);
    return Finish(buffer);
}

bool UciPollLine(FILE* stream, char* buffer, UciLineStatus& status) {
    if (!PollLineBytes(input, stream)) return false;
    status = Finish(buffer);
    return true;
}

void UciResetInput() {
    ClearLine(input);
    input.stream = nullptr;
}

void UciSend(const char* format, ...) {
    FlushRemarks();
    char text[UCI_LINE_SIZE + 64];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text - 1, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    if (length > static_cast<int>(sizeof text) - 2) length = static_cast<int>(sizeof text) - 2;
    text[length++] = '\n';
    // One write for the whole line, so that it reaches the interface whole.
    WriteToStandardOutput(text, static_cast<size_t>(length));
}

void BeginRemarks() {
    if (remarks.on) return;
    remarks.on = true;
    remarks.length = 0;
    InstallReportSink(WriteRemarks);
}

void EndRemarks() {
    if (!remarks.on) return;
    SendRemarkLine();
    InstallReportSink(nullptr);
    remarks.on = false;
}

void FlushRemarks() {
    if (remarks.on && remarks.length > 0) SendRemarkLine();
}
