// Bad UCI input through the real engine: every row is a run of its own.
// Before the row the position is 1. e4 (20 legal replies); after it the
// engine must answer "isready", show the position the row leaves with
// "go perft 1", and end at "quit" with both allocation counters at 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "uci/uci_support.h"

namespace {

using uci_test::Contains;

constexpr int kUnchanged = 20;   // replies to 1. e4: the position before the row

// The rows are brace-initialized in member order, so a new member belongs at the end, with a
// default, as perft1 has.
struct Row {
    std::string name;
    std::string input;
    std::vector<std::string> expect;   // texts the row's output must hold
    std::vector<std::string> refuse;   // texts it must not hold
    // Rows that set up another position give their own count. King e1 and rook h1 with the
    // castling right make 15: nine rook moves, five king moves and castling.
    int perft1 = kUnchanged;           // legal moves of the position the row leaves
};

// Ends the line itself, so whatever follows the FEN fields in the argument stays on the same
// command line; the promotion rows pass their "moves a7a8" this way.
std::string Fen(const std::string& fen) { return "position fen " + fen + "\n"; }

// Four plies bring both knights home, so a multiple of four ends in the start position with white
// to move: 2000 plies are 500 rounds, and the row expects 20 moves. At five characters a move the
// command has 10023 characters, below the 16383 at which the engine refuses a line.
std::string KnightShuffle(int plies) {
    static const char* const moves[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string all;
    for (int i = 0; i < plies; ++i) all += std::string(" ") + moves[i % 4];
    return all;
}

// Rows append the beginning of the reason to this, so a FEN refused for a different reason fails
// the row too.
const std::string kIllegalFen = "info string position: illegal FEN (";

// A refused command leaves 1. e4 in place and so keeps the default count. A bad move in a list
// drops only itself and what follows: "e2e4 e7e5 e1e3 g1f3" leaves the position after 1. e4 e5,
// with 29 moves. With a7a8 refused for lack of a piece, 9 remain: four promotions and five king
// moves. The row with NUL bytes passes a length, since a plain literal would be cut at the first
// one.
std::vector<Row> Rows() {
    return {
        {"unknown command", "xyzzy 3\n", {"info string unknown command 'xyzzy'"}, {}},
        {"XBoard commands are unknown in UCI mode", "new\nprotover 2\nusermove e7e5\n",
         {"unknown command 'new'", "unknown command 'protover'", "unknown command 'usermove'"}, {"feature"}},
        {"position without arguments", "position\n", {"startpos or fen expected"}, {}},
        {"position with another word", "position middlegame\n", {"not 'middlegame'"}, {}},
        {"startpos followed by a stray word", "position startpos e2e4\n", {"unexpected 'e2e4'"}, {}},
        {"FEN of two fields", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"), {kIllegalFen + "a FEN needs"}, {}},
        {"FEN with an unknown piece letter", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBXKBNR w KQkq - 0 1"),
         {kIllegalFen + "'X' is no piece letter"}, {}},
        {"FEN rank of nine squares", Fen("rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
         {kIllegalFen + "rank 6 has more than eight squares"}, {}},
        {"FEN of seven ranks", Fen("rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
         {kIllegalFen + "fewer than eight ranks"}, {}},
        {"FEN with side x", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1"),
         {kIllegalFen + "side to move 'x'"}, {}},
        {"FEN castling right without its rook", Fen("rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
         {kIllegalFen + "castling right k without"}, {}},
        {"FEN castling letter", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz - 0 1"),
         {kIllegalFen + "'z' is no castling right"}, {}},
        {"FEN en passant square off the board", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1"),
         {kIllegalFen + "'e9' is no en passant square"}, {}},
        {"FEN en passant square without the pawn", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1"),
         {kIllegalFen + "en passant square e6 does not fit"}, {}},
        {"FEN negative halfmove clock", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1"),
         {kIllegalFen + "halfmove clock '-1'"}, {}},
        {"FEN huge move number", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 99999999999999"),
         {kIllegalFen + "move number '99999999999999'"}, {}},
        {"FEN with text after the counters", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra"),
         {kIllegalFen + "unexpected text after the move counters"}, {}},
        {"FEN without a white king", Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1"),
         {kIllegalFen + "no white king"}, {}},
        {"FEN without a black king", Fen("4r3/8/8/8/8/8/8/4K3 b - - 0 1"), {kIllegalFen + "no black king"}, {}},
        {"FEN with two white kings", Fen("4k3/8/8/8/8/8/8/K3K3 w - - 0 1"), {kIllegalFen + "more than one white king"}, {}},
        {"FEN pawn on the first rank", Fen("4k3/8/8/8/8/8/8/P3K3 w - - 0 1"), {kIllegalFen + "pawn on a1"}, {}},
        {"FEN pawn on the last rank", Fen("4k2p/8/8/8/8/8/8/4K3 w - - 0 1"), {kIllegalFen + "pawn on h8"}, {}},
        {"FEN seventeen white pieces", Fen("4k3/8/8/8/8/N7/PPPPPPPP/NNNNKNNN w - - 0 1"),
         {kIllegalFen + "more than 16 white pieces"}, {}},
        {"FEN with the side not to move in check", Fen("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"),
         {kIllegalFen + "the side not to move is in check"}, {}},
        {"FEN in four fields is taken", Fen("4k3/8/8/8/8/8/8/4K2R w K -"), {}, {"illegal"}, 15},
        // A carriage return inside the line: the FEN's fields, not its words.
        {"FEN with a carriage return between two fields", "position fen 4k3/P7/8/8/8/8/7q/4K3 w -\r-\n", {}, {"illegal"}, 6},
        {"illegal move in the list: the moves before it stay",
         "position startpos moves e2e4 e7e5 e1e3 g1f3\n",
         {"illegal move 'e1e3' (move 3 of the list)"}, {}, 29},
        {"unreadable move in the list", "position startpos moves e2e4 zz e7e5\n", {"illegal move 'zz' (move 2"}, {}, 20},
        {"move off the board", "position startpos moves e2e9\n", {"illegal move 'e2e9' (move 1"}, {}, 20},
        {"null move", "position startpos moves 0000\n", {"illegal move '0000' (move 1"}, {}, 20},
        {"promotion without its piece", Fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8"),
         {"illegal move 'a7a8' (move 1"}, {}, 9},
        {"promotion to a king", Fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8k"), {"illegal move 'a7a8k'"}, {}, 9},
        {"long game of knight moves", "position startpos moves" + KnightShuffle(2000) + "\n", {}, {"info string"},
         20},
        {"go before any position searches the start position", "", {}, {}, 20},
        {"go with a negative clock", "go wtime -5000 btime -5000 winc -10 binc -10\n", {"bestmove "}, {}},
        {"go with a huge clock, stopped", "go wtime 999999999999999999999 btime 9999999999999999999\nstop\n",
         {"bestmove "}, {}},
        {"go with absurd depths", "go depth -7\ngo depth 0\ngo depth 99999999999999999999\nstop\n", {"bestmove "}, {}},
        {"go with absurd node counts", "go nodes -1\ngo nodes 0\n", {"bestmove "}, {}},
        {"go movetime 0", "go movetime 0\n", {"bestmove "}, {}},
        {"go with a word for a number", "go wtime soon btime 1000\nstop\n", {"wtime needs a number", "bestmove "}, {}},
        {"go with an unknown parameter", "go faster\nstop\n", {"unknown parameter 'faster'", "bestmove "}, {}},
        {"go perft without a depth", "go perft 0\ngo perft -3\n", {"at least 1"}, {"Nodes searched"}},
        {"setoption without a name", "setoption\nsetoption value 3\n", {"setoption: name expected"}, {}},
        {"setoption of an unknown option", "setoption name Contempt value 30\n", {"no option 'Contempt'"}, {}},
        {"Hash below and above its range",
         "setoption name Hash value -5\nsetoption name Hash value 0\nsetoption name Hash value many\n",
         {"Hash 1 MB: table of 65536 entries", "'many' is not a number"}, {}},
        {"Threads other than 1", "setoption name Threads value 64\n", {"the engine uses 1 thread"}, {}},
        {"time_adjust out of range", "setoption name time_adjust value 200\nsetoption name time_adjust value -1\n",
         {"time_adjust: '200'", "time_adjust: '-1'"}, {}},
        {"debug with another word", "debug loudly\n", {"debug: on or off expected"}, {}},
        {"stop and ponderhit with no search", "stop\nponderhit\n", {}, {"info string", "bestmove"}},
        {"line of 20000 characters", std::string(20000, 'p') + "\n", {"line longer than 16383 characters"}, {}},
        {"NUL byte in a line", std::string("isre\0ady\nposition st\0artpos\n", 29), {"NUL byte"}, {}},
        {"binary bytes", std::string("\x01\x02\x7f\x80\xfe\xff\n\x1b[2J\n\r\r\r\n\t\v\f\n", 18), {}, {"bestmove"}},
        {"carriage returns before the line ends", "position startpos moves e2e4 e7e5\r\nisready\r\n",
         {"readyok"}, {}, 29},
    };
}

// Cuts one session at its "readyok" answers: setUp is what came before the row, output what the
// row caused, and rest the perft count and the closing report. The checks come after the process
// has ended, each on the part it concerns.
void RunRow(const Row& row) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    EngineProcess engine(dir.path(), {"-uci"});
    // This row is recognized by the beginning of its name, so renaming it would give it the usual
    // 1. e4 set-up.
    const bool fromStart = row.name.rfind("go before", 0) == 0;
    // The special row has its "go" after "isready", which puts the search into output although the
    // row's own input is empty.
    const std::string before = fromStart ? "uci\nisready\ngo depth 1\n" : "uci\nposition startpos moves e2e4\nisready\n";
    // The newline in front of "isready" ends a row whose input lacks a final one; after the others
    // it is just an empty line.
    const std::string input = before + row.input + "\nisready\ngo perft 1\nquit\n";
    // Written from a thread while the output is read, so that neither pipe
    // can fill up and stall the other side.
    std::thread writer([&] { engine.Send(input); });
    bool ready = false;
    const std::string setUp = engine.ReadUntil("readyok", ready, 60000);
    bool found = false;
    // The last row sends an "isready" of its own, whose answer ends this read; the answer to the
    // common one then falls into rest.
    const std::string output = engine.ReadUntil("readyok", found, 60000);
    const std::string rest = engine.ReadAll(30000);
    // Has to come before the first ASSERT: those return from the function, and destroying a thread
    // that is not joined terminates the program. The thread also uses engine and input by
    // reference.
    writer.join();
    const int status = engine.Wait(10000);

    // A failed ASSERT leaves only this function, so the remaining rows still run.
    ASSERT_TRUE(ready) << setUp;
    // Shows the last 3000 characters. The size test is needed because the subtraction is unsigned
    // and would wrap around on shorter output.
    ASSERT_TRUE(found) << "no readyok after the row:\n" << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    for (const std::string& text : row.expect) EXPECT_TRUE(Contains(output, text)) << text << "\n" << output;
    // Looks at output alone: rest is expected to hold "info string" lines, which some rows refuse.
    for (const std::string& text : row.refuse) EXPECT_FALSE(Contains(output, text)) << text << "\n" << output;
    // Every search answered with a legal move of its position.
    const std::vector<std::string> legal =
        uci_test::LegalMovesAfter(uci_test::kStartFen, fromStart ? std::vector<std::string>{} : std::vector<std::string>{"e2e4"});
    // All answers are held against one position, 1. e4 or the start, so a row that sets up another
    // position and also searches it would need its own list of legal moves.
    for (const std::string& line : SplitLines(setUp + output)) {
        if (line.rfind("bestmove ", 0) != 0) continue;
        // "bestmove " has nine characters, so "bestmove e7e5" leaves "e7e5". The whole rest of the
        // line must be a legal move; anything after the move would fail.
        EXPECT_NE(std::find(legal.begin(), legal.end(), line.substr(9)), legal.end()) << line;
    }
    // The loop above passes when there is no answer at all, so the one that must come is asked for
    // here.
    if (fromStart) {
        EXPECT_TRUE(Contains(setUp + output, "bestmove ")) << setUp << output;
    }
    // The newline after the number keeps a count of 20 from matching 200.
    EXPECT_TRUE(Contains(rest, "\nNodes searched: " + std::to_string(row.perft1) + "\n")) << rest;
    // Both counters are matched as one text, so their lines must be adjacent and in this order.
    EXPECT_TRUE(Contains(rest, "info string Allocated move lists: 0\ninfo string Allocated path moves: 0\n")) << rest;
    // A crash or a kill in Wait gives -1 and fails here, even when all the output was right.
    EXPECT_EQ(status, 0);
}

// Each row gets a new process and directory, so no row depends on the ones before it and their
// order is free.
TEST(UciBadInput, EveryRowLeavesAWorkingEngine) {
    for (const Row& row : Rows()) RunRow(row);
}

}  // namespace
