// Line reading rules and the non-blocking watch used during analysis.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "xboard/line_reader.h"
#include "xboard/protocol_support.h"
#include "xboard/xboard.h"

namespace {

// A readable stream holding the bytes (NUL bytes and empty input included).
FILE* StreamOf(const std::string& bytes) {
    // The temporary file vanishes when it is closed. Writing by byte count lets NUL bytes through,
    // and the rewind is required between writing and reading the same stream.
    FILE* stream = std::tmpfile();
    if (stream == nullptr) return nullptr;
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    return stream;
}

// Reads every line of the bytes through ReadLine.
std::vector<std::string> ReadAllLines(const std::string& bytes) {
    // The reader keeps a part line between calls, so it is reset before and after; leftovers from
    // one case would otherwise be joined to the next.
    ResetLineReader();
    std::vector<std::string> lines;
    FILE* stream = StreamOf(bytes);
    if (stream == nullptr) return lines;
    char buffer[LINE_SIZE];
    // Bounds the loop at 100 stored lines, so a reader that never reports the end fails the
    // comparison instead of hanging the test.
    int guard = 0;
    while (ReadLine(stream, buffer) && guard++ < 100) lines.emplace_back(buffer);
    std::fclose(stream);
    ResetLineReader();
    return lines;
}

// The input is a std::string, not a C string, because some cases carry NUL bytes inside the line.
struct LineCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(LineReader, SplitsInputIntoLinesByTheRules) {
    // The lengths sit around the limit of 255 characters per line. 254 letters plus the line end
    // just fit; with 255 letters the line end is dropped; of 300 letters 45 are lost, together
    // with whatever follows on that line, so the trailing "quit" must not come back as a command
    // of its own.
    const std::string a254(254, 'a');
    const std::string a255(255, 'a');
    const std::string a300(300, 'a');
    // The NUL cases pass their length explicitly, 13 and 8 bytes, since a plain literal would stop
    // at the NUL. What follows the NUL is discarded up to the line end, but the line end itself is
    // still delivered.
    const std::vector<LineCase> cases = {
        {"plain", "e2e4\nping 1\n", {"e2e4\n", "ping 1\n"}},
        {"crlf", "ping 1\r\nxboard\r\n", {"ping 1\n", "xboard\n"}},
        {"inner carriage return kept", "a\rb\n", {"a\rb\n"}},
        {"only a carriage return", "\r\n", {"\n"}},
        {"last line without line end", "ping 1\nlast", {"ping 1\n", "last"}},
        {"carriage return at end of input", "x\r", {"x"}},
        {"254 characters keep the line end", a254 + "\nnext\n", {a254 + "\n", "next\n"}},
        {"255 characters fill the line", a255 + "\nnext\n", {a255, "next\n"}},
        {"rest of a long line discarded", a300 + "quit\nping 2\n", {a255, "ping 2\n"}},
        {"long line ending in crlf", a300 + "\r\nping 2\r\n", {a255, "ping 2\n"}},
        {"nul ends the line", std::string("ab\0quit\nnext\n", 13), {"ab\n", "next\n"}},
        {"nul first", std::string("\0ping 3\n", 8), {"\n"}},
        {"empty input", "", {}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(ReadAllLines(c.input), c.lines) << c.name;
    }
}

TEST(LineReader, LeavesNoStaleBytesBehindAShortLine) {
    ResetLineReader();
    const std::string bytes = "ics -verylongword\nics";
    FILE* stream = StreamOf(bytes);
    ASSERT_NE(stream, nullptr);
    char buffer[LINE_SIZE];
    ASSERT_TRUE(ReadLine(stream, buffer));
    ASSERT_TRUE(ReadLine(stream, buffer));
    EXPECT_STREQ(buffer, "ics");
    // Checks the buffer to its very end, not just the terminator, because the longer first line
    // had filled these positions.
    for (int i = 3; i < LINE_SIZE; i++) ASSERT_EQ(buffer[i], 0) << "byte " << i;
    EXPECT_FALSE(ReadLine(stream, buffer));
    std::fclose(stream);
    ResetLineReader();
}

// A lone "." is not blank, so the analysis watch has to recognise status requests separately from
// blank lines.
TEST(LineReader, BlankLines) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", true}, {"\n", true}, {"   \t \n", true}, {" x\n", false}, {".\n", false},
    };
    for (const auto& [text, blank] : cases) EXPECT_EQ(IsBlankLine(text), blank) << '"' << text << '"';
}

// The engine's own input set-up: an unbuffered stream on a pipe.
class AnalyzeWatch : public ::testing::Test {
protected:
    void SetUp() override {
        ResetXboardState();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        writeEnd_ = fds[1];
        stream_ = fdopen(fds[0], "r");
        ASSERT_NE(stream_, nullptr);
        // Must come before the first read on the stream. With a stdio buffer, a read could move
        // later lines out of the pipe, where a check on the descriptor no longer sees them.
        std::setvbuf(stream_, nullptr, _IONBF, 0);
        inputStream = stream_;
    }
    void TearDown() override {
        CloseWriter();
        if (stream_ != nullptr) std::fclose(stream_);
        ResetXboardState();
    }
    void Write(const std::string& bytes) {
        ASSERT_EQ(write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWriter() {
        if (writeEnd_ >= 0) close(writeEnd_);
        // Marks the descriptor as closed, so TearDown can call this again after a test has already
        // ended the input.
        writeEnd_ = -1;
    }
    std::string Next() {
        char buffer[LINE_SIZE];
        // The marker separates the end of input from a line that was read; no test writes that
        // text.
        return ReadLine(stream_, buffer) ? std::string(buffer) : std::string("<end>");
    }
    int writeEnd_ = -1;
    FILE* stream_ = nullptr;
};

TEST_F(AnalyzeWatch, NothingWaitingReturnsAtOnce) {
    // The writer is still open and has sent nothing, so a blocking read here would hang.
    EXPECT_FALSE(AnalyzeInputPending());
    EXPECT_FALSE(AnalyzeInputPending());
}

TEST_F(AnalyzeWatch, StatusRequestsAndBlankLinesAreDropped) {
    // Four lines arrive at once and a single call has to drop them all, including the "." that
    // ends in a carriage return.
    Write(".\n\n.\r\n  \n");
    EXPECT_FALSE(AnalyzeInputPending());
    Write("ping 3\n");
    EXPECT_TRUE(AnalyzeInputPending());
    EXPECT_TRUE(AnalyzeInputPending());   // the kept line stays pending
    EXPECT_EQ(Next(), "ping 3\n");
    EXPECT_FALSE(AnalyzeInputPending());
}

TEST_F(AnalyzeWatch, OnlyTheFirstCommandIsTakenTheRestStaysInTheInput) {
    Write("exit\nping 4\n");
    EXPECT_TRUE(AnalyzeInputPending());
    EXPECT_EQ(Next(), "exit\n");
    EXPECT_EQ(Next(), "ping 4\n");
}

TEST_F(AnalyzeWatch, PartLineIsKeptUntilItsEnd) {
    Write("pi");
    EXPECT_FALSE(AnalyzeInputPending());
    // The carriage return is the last byte so far, so the line is still unfinished; it disappears
    // once the line feed follows.
    Write("ng 5\r");
    EXPECT_FALSE(AnalyzeInputPending());
    Write("\n");
    EXPECT_TRUE(AnalyzeInputPending());
    EXPECT_EQ(Next(), "ping 5\n");
}

TEST_F(AnalyzeWatch, PartLineIsFinishedByReadLine) {
    Write("ex");
    EXPECT_FALSE(AnalyzeInputPending());
    // Written before Next is called, since ReadLine waits for the rest of the line.
    Write("it\n");
    EXPECT_EQ(Next(), "exit\n");
}

TEST_F(AnalyzeWatch, EndOfInputStopsTheWatch) {
    Write(".\n");
    CloseWriter();
    // The end of input counts as pending, otherwise an analysis would run on after the interface
    // has gone.
    EXPECT_TRUE(AnalyzeInputPending());
    EXPECT_EQ(Next(), "<end>");
}

TEST_F(AnalyzeWatch, LastLineWithoutLineEndAtEndOfInput) {
    Write("exit");
    // Closing the pipe is what completes the line; with the writer open, "exit" would remain a
    // part line.
    CloseWriter();
    EXPECT_TRUE(AnalyzeInputPending());
    EXPECT_EQ(Next(), "exit");
    EXPECT_EQ(Next(), "<end>");
}

}  // namespace
