// Bad input through the real engine: every row is a separate engine run.
// After the row's input the engine must still answer "ping 1" with
// "pong 1", answer a legal move to e2e4 after "new", and end at the end of
// its input with both allocation counters at 0 and status 0.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/setup.h"
#include "support/engine_process.h"

namespace {

// Each test builds a table of rows and hands it to RunAll, which passes the rows in order to
// RunRow. RunRow starts an engine in its own scratch directory, feeds it the row's input and then
// a fixed closing script, and splits the output at the two pongs. The part up to "pong 1" is
// compared with the row's expect and refuse texts, the part up to "pong 2" must hold a legal
// answer to e2e4, and the remainder must hold the counters. The legal answers come from the move
// generator linked into the test. They are computed once, before the first test, and shared
// through replies_.
struct Row {
    std::string name;
    std::string input;                 // sent after "xboard"
    std::string ini;                   // velmoro.ini ("" for none)
    // Plain case-sensitive substrings, so "Error" and "ERROR" are different texts. A leading "\n"
    // as in "\nmove " ties the match to the start of a line, which keeps "Illegal move" from
    // counting as an announced move.
    std::vector<std::string> expect;   // texts the row's output must hold
    std::vector<std::string> refuse;   // texts it must not hold
};

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Knights out and back: a legal game of any even length in plies.
std::string KnightShuffle(int plies) {
    // After four plies both knights are home again, so a count divisible by 4, such as 800 or
    // 3600, ends in the starting position with White to move.
    static const char* const moves[4] = {"g1f3\n", "g8f6\n", "f3g1\n", "f6g8\n"};
    std::string all;
    for (int i = 0; i < plies; ++i) all += moves[i % 4];
    return all;
}

// Edit lines of a whole white army (16 pieces, king on e1).
std::string WhiteArmy() {
    // These 16 lines fill ranks 1 and 2 and leave d4 empty. A following "Qd4" is therefore refused
    // for the number of pieces and not for an occupied square.
    return "Ke1\nQd1\nRa1\nRh1\nBc1\nBf1\nNb1\nNg1\nPa2\nPb2\nPc2\nPd2\nPe2\nPf2\nPg2\nPh2\n";
}

// Squares of the legal answers to 1. e2e4, as "e7e5" (from and to).
std::set<std::string> LegalRepliesToE4() {
    // The tables have to exist before a position is set up and moves are generated from it.
    SetUpTablesForTools(7);
    EXPECT_TRUE(SetupFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    Move buffer[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(buffer);
    std::set<std::string> replies;
    for (int i = 0; i < count; ++i) {
        // Room for five characters and the closing NUL, as a promotion like "a7a8q" needs.
        char text[6];
        FormatCoordinateMove(buffer[i], text);
        // The first four characters are the two squares, the form in which AnnouncedSquares
        // returns a move. Black has 20 such replies here: 16 pawn moves and 4 knight moves.
        replies.insert(std::string(text, 4));
    }
    return replies;
}

// From and to squares of the first announced move ("move ... e7-e5 ..."),
// as "e7e5".
std::string AnnouncedSquares(const std::string& output) {
    // A move line counts at the very start of the output or after a line end. Without either the
    // result is "", which is no legal reply and so fails the caller's check.
    const size_t line = output.compare(0, 5, "move ") == 0 ? 0 : output.find("\nmove ");
    if (line == std::string::npos) return "";
    // Skips "move " (5 characters) at the start of the output, or "\nmove " (6) elsewhere. The
    // test for 'm' separates the two cases when the position is 0, because an output beginning
    // with "\nmove " is also found at 0.
    const size_t start = line == 0 && output[0] == 'm' ? 5 : line + 6;
    const std::string text = output.substr(start, output.find('\n', start) - start);
    // True when a file letter and a rank digit stand at i and i + 1. The length is tested first,
    // so positions past the end simply give false.
    auto square = [&](size_t i) { return i + 1 < text.size() && text[i] >= 'a' && text[i] <= 'h' && text[i + 1] >= '1' && text[i + 1] <= '8'; };
    for (size_t i = 0; i < text.size(); ++i) {
        if (!square(i)) continue;
        // Steps over a separator if there is one. In "Nb8-c6" the first square is at 1 and the '-'
        // at 3, so the target is read at 4 and the result is "b8c6"; in "e7e5" the target is at 2.
        const size_t to = (i + 2 < text.size() && (text[i + 2] == '-' || text[i + 2] == 'x')) ? i + 3 : i + 2;
        if (square(to)) return text.substr(i, 2) + text.substr(to, 2);
    }
    // Without two squares in a row the whole text goes back, so the failure message can show what
    // was announced.
    return text;
}

void RunRow(const Row& row, const std::set<std::string>& replies) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    // The settings file has to be in place before the engine starts. A row with an empty ini gets
    // no file at all.
    if (!row.ini.empty()) dir.WriteFile("velmoro.ini", row.ini);
    EngineProcess engine(dir.path());
    // The input is written from a thread while the output is read, so that
    // neither pipe can fill up and stall the other side.
    const std::string input = "xboard\n" + row.input + "\nping 1\nnew\ne2e4\nping 2\n";
    // Closing the input after the last ping gives the engine its end of input, which is how it is
    // made to finish. The thread uses input and engine by reference, so both must outlive it.
    std::thread writer([&] {
        engine.Send(input);
        engine.CloseInput();
    });
    bool found = false;
    // The split decides what a row can match: expect and refuse see the output up to this pong,
    // not the answer to the closing e2e4.
    const std::string rowOutput = engine.ReadUntil("pong 1", found, 120000);
    bool answered = false;
    const std::string tail = engine.ReadUntil("pong 2", answered, 60000);
    const std::string rest = engine.ReadAll(60000);
    // Joined after the reading is done, because the writer can be held up until the engine's
    // output has been drained. A thread still joinable at the end of the scope would end the test
    // program.
    writer.join();
    const int status = engine.Wait(10000);

    // Shows at most the last 3000 characters, so an output of 5000 is printed from position 2000.
    // The checks here are EXPECTs, so one failure hides neither the later checks nor the later
    // rows.
    EXPECT_TRUE(found) << "no pong after the row:\n" << rowOutput.substr(rowOutput.size() > 3000 ? rowOutput.size() - 3000 : 0);
    for (const std::string& text : row.expect) EXPECT_NE(rowOutput.find(text), std::string::npos) << text;
    for (const std::string& text : row.refuse) EXPECT_EQ(rowOutput.find(text), std::string::npos) << text;
    EXPECT_TRUE(answered) << tail;
    const std::string reply = AnnouncedSquares(tail);
    // The count in a set is 0 or 1. An empty reply, meaning that no move was announced, gives 0
    // and fails like an illegal one.
    EXPECT_EQ(replies.count(reply), 1u) << "answer to e2e4: '" << reply << "'\n" << tail;
    EXPECT_NE(rest.find("Allocated move lists: 0\nAllocated path moves: 0\n"), std::string::npos) << rest;
    EXPECT_EQ(status, 0);
}

// Long, binary and blank lines. The unknown-command row fixes the cut at 255 characters, and the
// row with 255 'b' puts "quit" right behind that cut, where a reader that kept the remainder would
// run it as a command. Texts with a NUL inside are built with an explicit length, since the plain
// constructor would stop at the first NUL.
std::vector<Row> LineRows() {
    const std::string longWord(1000, 'x');
    return {
        {"line of 1000 characters before the first move", longWord + "\n", "", {}, {"Error"}},
        {"ping with 600 blanks and more after it", "ping 7" + std::string(600, ' ') + "x\n", "", {"pong 7"}, {}},
        {"the rest of a long line is dropped, not run",
         std::string(300, 'a') + "quit\n" + std::string(255, 'b') + "quit\n", "", {}, {"terminating"}},
        {"long word after the first move",
         "new\nforce\ne2e4\n" + longWord + "\n" + "e7e5" + std::string(400, 'q') + "\n", "",
         {"Error (unknown command): " + std::string(255, 'x')}, {}},
        {"long move-like word (read as its first four characters)",
         "new\nforce\n" + Repeat("e2e4", 100) + "\n" + Repeat("e7e5", 100) + "\ng1f3\n", "", {}, {"Illegal move"}},
        {"NUL cuts a line", std::string("ping\0 9\nnew\nforce\ne2\0e4\n", 23), "", {}, {"pong 9"}},
        {"binary bytes", std::string("\x01\x02\x7f\x80\xfe\xff\n\x1b[2J\n\r\r\r\n\xff e2e4\n\t\v\f\n", 24), "", {}, {}},
        {"every byte value after the first move",
         [] {
             std::string all = "new\nforce\ne2e4\n";
             // The bytes include 10, the line end, so they reach the engine as more than one line.
             // The counter is an int because an unsigned char could never reach 256.
             for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
             return all + "\n";
         }(),
         "", {}, {}},
        {"line with only blanks repeats nothing", "new\nforce\ne2e4\n   \t \n", "", {}, {"Illegal move"}},
    };
}

// Positions entered piece by piece. Rows with an illegal position mostly want the error and no
// announced move; playable ones use a small "sd" and want a move. In the row with three checkers
// the king on e4 is attacked along the file by Qe8, along the rank by Ra4 and along the diagonal
// by Bb1.
std::vector<Row> EditRows() {
    // "c" switches the entry to the other colour and "." leaves the edit mode, so this text also
    // finishes the edit.
    const std::string blackKing = "c\nKe8\n.\n";
    return {
        {"17th piece of a colour", "new\nedit\n" + WhiteArmy() + "Qd4\n" + blackKing + "sd 1\ngo\n", "",
         {"ERROR: wrong square in piece 'WQd4'", "\nmove "}, {"Error (illegal"}},
        {"17th black piece", "new\nedit\nKe1\nc\n" + [] {
             std::string army = WhiteArmy();
             // Mirrors the army to Black's side: "Ke1" becomes "Ke8" and "Pa2" becomes "Pa7". The
             // digits occur only as ranks, so nothing else changes.
             for (char& ch : army)
                 if (ch == '1') ch = '8'; else if (ch == '2') ch = '7';
             return army;
         }() + "Qd4\n.\nsd 1\ngo\n",
         "", {"ERROR: wrong square in piece 'BQd4'", "\nmove "}, {}},
        {"no kings", "new\nedit\nPe4\nc\nPe5\n.\ngo\nanalyze\nexit\n", "",
         {"Error (illegal position): white king missing"}, {"\nmove "}},
        {"no black king", "new\nedit\nKe1\nQd1\n.\nsd 1\ngo\n", "", {"Error (illegal position): black king missing"}, {"\nmove "}},
        {"two white kings", "new\nedit\nKe1\nKa1\n" + blackKing + "go\n", "",
         {"Error (illegal position): more than one white king"}, {"\nmove "}},
        {"kings side by side", "new\nedit\nKe4\nc\nKe5\n.\ngo\n", "", {"Error (illegal position)"}, {"\nmove "}},
        {"side not to move in check", "new\nedit\nKe1\nQe7\n" + blackKing + "go\n", "",
         {"Error (illegal position): side not to move in check"}, {"\nmove "}},
        {"three checkers", "new\nedit\nKe4\nc\nKh8\nQe8\nRa4\nBb1\n.\ngo\n", "",
         {"Error (illegal position): more than two checkers"}, {"\nmove "}},
        {"pawns on the first and last ranks", "new\nedit\nKe1\nPa1\nc\nKe8\nPh8\n.\ngo\nanalyze\nexit\n", "",
         {"Error (illegal position): pawn on the first or last rank"}, {"\nmove "}},
        {"black to move in an impossible position", "new\na2a3\nedit\nKe1\nc\nKe2\n.\nanalyze\nexit\n", "",
         {"Error (illegal position)"}, {}},
        {"moves in an unplayable position", "new\nforce\nedit\nKe1\nPa1\nc\nKe8\n.\na1a2\ne1e2\nundo\n", "",
         {"Illegal move"}, {}},
        {"malformed piece lines", "new\nedit\nX\nKz9\nK\nKe\nk e1\nKe9\nPe\x01\n\nKe1\nc\nKe8\nRa8\n.\nsd 1\ngo\n", "",
         {"\nmove "}, {"ERROR"}},
        {"occupied square", "new\nedit\nKe1\nKe1\nc\nKe8\n.\nsd 1\ngo\n", "", {"ERROR: wrong square in piece 'WKe1'", "\nmove "}, {}},
        {"edit ended by the end of a long line", "new\nedit\nKe1\nc\nKe8\n." + std::string(500, '.') + "\nsd 1\ngo\n", "",
         {"\nmove "}, {}},
    };
}

// Very long games and odd take-back counts. Where "Illegal move" is refused, a take-back of the
// wrong length would show up as soon as a later move no longer fits the position. In the row with
// "undo 1000" only two plies exist, and e2e4 must be playable again afterwards.
std::vector<Row> GameRows() {
    return {
        {"game of 800 plies, then an engine move", "new\nforce\n" + KnightShuffle(800) + "sd 2\ngo\n", "",
         {"Warning: startPly too big!", "\nmove "}, {"Illegal move", "Error"}},
        {"game beyond the record's room", "new\nforce\n" + KnightShuffle(3600) + "sd 1\ngo\nundo 40\ng1f3\n", "",
         {"Error (game too long)", "Undoing move"}, {}},
        {"undo beyond the record", "new\nforce\ne2e4\ne7e5\nundo 1000\nforce\ne2e4\n", "", {"Undoing move 1.."},
         {"Illegal move", "ERROR"}},
        {"undo before any game", "undo\nremove\nundo 5\n", "", {"ERROR: no moves to take back"}, {}},
        {"undo with odd counts",
         "new\nforce\n" + KnightShuffle(8) + "undo -5\nundo 0\nundo x\nundo 65537\nundo 99999999999999999999\nundo -99999999999\nremove\nremove\nremove\n",
         "", {"Undoing move"}, {"Illegal move"}},
    };
}

std::vector<Row> NumberRows() {
    std::vector<Row> rows;
    // Values just outside the 32-bit range on both sides, one too long for 64 bits, and texts that
    // are partly or wholly not numbers. The empty string sends the command without an argument.
    const std::vector<std::string> numbers = {"0", "-1", "-2147483649", "2147483648", "99999999999999999999",
                                              "abc", "", "+5", "--5", "0x10", "1e9"};
    // Eleven values with six commands give 66 rows. Those without expected texts rely on the
    // checks RunRow makes for each row.
    for (const std::string& n : numbers) {
        rows.push_back({"memory " + n, "memory " + n + "\nnew\n", "", {"Initializing transposition table"}, {}});
        rows.push_back({"st " + n, "new\nst " + n + "\n", "", {}, {}});
        rows.push_back({"time " + n, "new\ntime " + n + "\n", "", {}, {}});
        rows.push_back({"level " + n, "new\nlevel " + n + " " + n + " " + n + "\n", "", {}, {}});
        rows.push_back({"sd " + n, "new\nsd " + n + "\n", "", {}, {}});
        rows.push_back({"ping " + n, "ping " + n + "\n", "", {}, {}});
    }
    // Values that leave a search affordable are followed by one.
    for (const char* n : {"0", "-1", "-128", "256", "257", "abc"})
        rows.push_back({std::string("sd ") + n + ", then an engine move", std::string("new\nforce\ne2e4\nsd ") + n + "\ngo\n", "", {"\nmove "}, {}});
    for (const char* n : {"0", "-1", "-2147483649", "abc"}) {
        const std::string v = n;
        // Without "force" the engine answers e2e4 by itself. The level row below is in force mode
        // and therefore needs "go".
        rows.push_back({"st " + v + ", then an engine move", "new\nst " + v + "\ne2e4\n", "", {"\nmove "}, {}});
        rows.push_back({"time " + v + ", then an engine move", "new\ntime " + v + "\ne2e4\n", "", {"\nmove "}, {}});
        rows.push_back({"level " + v + ", then go", "new\nforce\ne2e4\ne7e5\nlevel " + v + " " + v + " 0\ngo\n", "",
                        {"\nmove "}, {}});
    }
    // Checks the reported number; the row itself starts no search.
    rows.push_back({"sd 300 reports the number read", "new\nsd 300\n", "", {"depth set to 300"}, {}});
    return rows;
}

// Both sides castle, one castling is taken back, and the engine moves.
const std::string kKingSideCastling =
    "new\nforce\ne2e4\ne7e5\ng1f3\ng8f6\nf1c4\nf8c5\ne1g1\ne8g8\nundo 2\nsd 3\ngo\n";
// The moves d2d4, b1c3, c1f4 and d1d2 empty b1, c1 and d1 for e1c1, and Black's moves mirror them
// for e8c8.
const std::string kQueenSideCastling =
    "new\nforce\nd2d4\nd7d5\nb1c3\nb8c6\nc1f4\nc8f5\nd1d2\nd8d7\ne1c1\ne8c8\nundo 2\nsd 3\ngo\n";

// Settings files with broken or extreme contents; the input comes before the file text in each
// row. A valid key after a broken one shows that the reader found its way back, and a refused name
// shows that the broken setting was not reported as set.
std::vector<Row> SettingsRows() {
    const std::string longKey(5000, 'k');
    // Far beyond any integer type; the row expects the value to stop at 2147483647.
    const std::string longDigits(5000, '9');
    const std::string longLetters(5000, 'x');
    const std::string found = "velmoro.ini found.";
    // The line ends around the word make it match as a line of its own, which shows that the
    // reading of the settings reached its end.
    const std::string done = "\ndone. \n";
    return {
        {"5,000-character key", "new\n", "*" + longKey + " 100\n*pawn_value 90\n", {found, "pawn value   = 90", done}, {}},
        {"5,000-character value", "new\n", "*pawn_value " + longDigits + "\n*knight_value 300\n",
         {"pawn value   = 2147483647", "knight value = 300", done}, {}},
        {"5,000-character word of letters", "new\n", "*pawn_value " + longLetters + "\n*rook_value 450\n",
         {"rook value   = 450", done}, {"pawn value"}},
        {"5,000-character words everywhere", "new\n",
         Repeat(longLetters + " *" + longKey + " " + longDigits + "\n", 4), {done}, {}},
        {"values that are not numbers", "new\n",
         "*time_adjust abc\n*resign_count -x\n*use_hashsize 12abc\n*queen_value +-3\n*king_value --\n",
         {"using hashsize 12mb selected", done}, {"time adjust", "queen value", "king value"}},
        {"truncated last key", "new\n", "*pawn_value 100\n*knight_val", {"pawn value   = 100", done}, {"knight"}},
        {"last key without its value", "new\n", "*pawn_value", {done}, {"pawn value"}},
        {"lone asterisks", "new\n", "**********\n* \n*", {done}, {}},
        {"NUL inside a key", "new\n", std::string("*pawn_value\0x 100\n*bishop_value 300\n", 35), {"bishop value = 300", done},
         {"pawn value"}},
        {"extreme piece values, then engine moves", "new\nsd 2\ngo\n",
         "*pawn_value 2147483647\n*knight_value -2147483648\n*bishop_value 2147483647\n*rook_value -1\n"
         "*queen_value 65536\n*king_value 0\n*castling_incentive 2147483647\n",
         {"\nmove "}, {}},
        {"extreme pawn values when one pawn is left", "new\nedit\nKe1\nPe2\nc\nKe8\n.\nsd 2\ngo\n",
         "*pawn_value 2147483647\n*pawn_value_endgame -2147483648\n", {"\nmove "}, {}},
        {"highest castling incentive, castling king-side", kKingSideCastling, "*castling_incentive 2147483647\n",
         {"\nmove "}, {"Illegal move"}},
        {"lowest castling incentive, castling king-side", kKingSideCastling, "*castling_incentive -2147483648\n",
         {"\nmove "}, {"Illegal move"}},
        {"highest castling incentive, castling queen-side", kQueenSideCastling, "*castling_incentive 2147483647\n",
         {"\nmove "}, {"Illegal move"}},
        {"zero piece values, then engine moves", "new\nsd 2\ngo\n",
         "*pawn_value 0\n*knight_value 0\n*bishop_value 0\n*rook_value 0\n*queen_value 0\n*king_value 0\n", {"\nmove "}, {}},
        {"extreme resignation and time settings", "new\ntime 1000\ne2e4\n",
         "*use_resign 1\n*resign_score -2147483648\n*resign_count 2147483647\n*time_adjust 2147483647\n", {"\nmove "}, {}},
        {"time adjustment of 200", "new\ntime 1000\ne2e4\n", "*time_adjust 200\n", {"\nmove "}, {}},
        {"unsupported table sizes", "new\n", "*use_hashsize -1\n*use_hashsize 2147483647\n",
         {"hash size selected not supported"}, {}},
    };
}

class BadInputTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the tables in the test process are built a
    // single time.
    static void SetUpTestSuite() {
        testing::internal::CaptureStdout();   // the table set-up prints its sums
        replies_ = new std::set<std::string>(LegalRepliesToE4());
        // Ends the capture and drops the text; without this call the output of the tests would
        // stay redirected.
        testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        delete replies_;
        // Leaves no dangling pointer between two rounds when the suite is repeated.
        replies_ = nullptr;
    }
    static void RunAll(const std::vector<Row>& rows) {
        for (const Row& row : rows) RunRow(row, *replies_);
    }
    static std::set<std::string>* replies_;
};

// A static member that is not inline needs this definition outside the class.
std::set<std::string>* BadInputTest::replies_ = nullptr;

TEST_F(BadInputTest, Lines) { RunAll(LineRows()); }
TEST_F(BadInputTest, EditPositions) { RunAll(EditRows()); }
TEST_F(BadInputTest, LongGamesAndTakeBacks) { RunAll(GameRows()); }
// The largest table: 66 rows from the value list, 18 followed by a search and one for the report,
// so 85 engine runs.
TEST_F(BadInputTest, CommandNumbers) { RunAll(NumberRows()); }
TEST_F(BadInputTest, SettingsFiles) { RunAll(SettingsRows()); }

}  // namespace
