/*
 * Formats each message into a stack buffer, or a heap string when that is too small, and hands it
 * to the installed sink or, without one, to standard output.
 */
#include "base/report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

ReportSink reportSink = nullptr;

}  // namespace

void InstallReportSink(ReportSink sink) { reportSink = sink; }

void WriteToStandardOutput(const char* text, size_t length) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

void Say(const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so a second pass needs this copy.
    va_copy(again, arguments);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const ReportSink sink = reportSink != nullptr ? reportSink : WriteToStandardOutput;
    if (length < 0) {
        va_end(again);
        return;
    }
    // length leaves out the terminating zero: 1023 characters fit, 1024 need the second pass.
    if (static_cast<size_t>(length) < sizeof text) {
        va_end(again);
        sink(text, static_cast<size_t>(length));
        return;
    }
    // Longer than the buffer (never on a hot path): formatted again, whole.
    std::string whole(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(whole.data(), whole.size(), format, again);
    va_end(again);
    sink(whole.data(), static_cast<size_t>(length));
}
