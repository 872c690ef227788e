// The output seam: every text the engine's layers produce (thinking lines,
// remarks, reports, error lines) goes out through Say, to the sink the
// front end installs. The texts keep printf's semantics: a line may come in
// pieces, and a newline ends it. Without a sink, the text goes to standard
// output as it is (the XBoard protocol's form); UCI installs one that turns
// each line into an "info string" line.
#pragma once

#include <cstddef>

// Receives the text of one Say call (length bytes, not zero-terminated).
using ReportSink = void (*)(const char* text, size_t length);

// Installs the sink (nullptr: standard output as it is).
void InstallReportSink(ReportSink sink);

// Formats as printf does and hands the text to the sink in one piece.
[[gnu::format(printf, 1, 2)]] void Say(const char* format, ...);

// Writes text to standard output in one write: the default sink.
void WriteToStandardOutput(const char* text, size_t length);
