// The real engine in UCI mode: how the mode is chosen, the handshake, the
// info and bestmove lines, the clock rules, stop and isready during a
// search, and the command sequences that interfaces send.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "uci/uci_support.h"

namespace {

using uci_test::BestMove;
using uci_test::Contains;
using uci_test::LegalMovesAfter;
using uci_test::UciEngine;

// The whole block is compared as one string, so the order of the option lines, their default, min
// and max values and the newline after uciok are all part of what is tested.
const std::string kHandshake =
    "id name VelMoro 1.26wb TQ\n"
    "id author K.Tolmane\n"
    "option name Hash type spin default 32 min 1 max 199\n"
    "option name Clear Hash type button\n"
    "option name Threads type spin default 1 min 1 max 1\n"
    "option name time_adjust type spin default 60 min 0 max 199\n"
    "uciok\n";

// Used with regex_match, so nothing may stand before "info" or after the last move. The score is
// either cp or mate, the fields keep this order, and the pv must hold at least one move.
const std::regex kInfoLine(
    "info depth [0-9]+ seldepth [0-9]+ score (cp -?[0-9]+|mate -?[0-9]+) time [0-9]+ nodes [0-9]+ nps [0-9]+ "
    "hashfull [0-9]+ pv( [a-h][1-8][a-h][1-8][qrbn]?)+");
// Every line a UCI interface may read from the engine.
const std::regex kUciLine(
    "id (name|author) .+|option name .+|uciok|readyok|info .+|bestmove ([a-h][1-8][a-h][1-8][qrbn]?|0000)|"
    "[a-h][1-8][a-h][1-8][qrbn]?: [0-9]+||Nodes searched: [0-9]+");

// The moves are replayed on the board of the test process, not in the engine child, so the check
// cannot disturb the session being tested. LegalMovesAfter returns an empty list for a FEN that
// does not load, for an illegal move in the list and for a finished game; the answer is then
// false. "0000" is false as well, since it is no square pair.
bool IsLegal(const std::string& move, const std::string& fen, const std::vector<std::string>& moves) {
    const std::vector<std::string> legal = LegalMovesAfter(fen, moves);
    return std::find(legal.begin(), legal.end(), move) != legal.end();
}

struct SelectionCase {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    bool uci;   // the session answers in UCI
};

// Both outcomes are tested with the same comparisons: for a session that should not be in UCI
// mode, the handshake and readyok must be absent. Blank lines, or lines of spaces and tabs, do not
// count as the first command, while "xboard", "new" or a move settles the mode for the rest of the
// session.
TEST(UciSelection, OptionOrFirstCommand) {
    const std::vector<SelectionCase> cases = {
        {"option -uci", {"-uci"}, "uci\nisready\n", true},
        {"option -uci among hash options", {"-coord", "-uci", "-hash-3", "x"}, "uci\nisready\n", true},
        {"uci as the first command", {}, "uci\nisready\n", true},
        {"uci after blank lines", {}, "\n   \n\t\nuci\nisready\n", true},
        {"uci after another command", {}, "xboard\nuci\nisready\n", false},
        {"uci after a move", {}, "new\ne2e4\nuci\nisready\n", false},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineRun run = RunEngine(c.input, c.args);
        EXPECT_EQ(run.status, 0);
        // Each line of the handshake a line of its own (after the banner's
        // prompt too).
        EXPECT_EQ(run.output.rfind(kHandshake, 0) == 0 || Contains(run.output, "\n" + kHandshake), c.uci)
            << run.output;
        EXPECT_EQ(Contains(run.output, "\nreadyok\n"), c.uci) << run.output;
        if (c.uci) {
            // The two remarks are matched as one string, so they must follow each other directly,
            // and both counts must be back to zero by the time the process ends.
            EXPECT_TRUE(Contains(run.output, "info string Allocated move lists: 0\ninfo string Allocated path moves: 0\n"));
        }
        // With the option there is no banner: the handshake comes first.
        if (!c.args.empty() && c.uci) {
            // rfind with position 0 can match only at the very start, which makes it a prefix
            // test. Sessions that began without arguments are left out because their banner may
            // come first.
            EXPECT_EQ(run.output.rfind(kHandshake, 0), 0u) << run.output;
        }
    }
    // Once in XBoard mode, "uci" is an unknown word like any other.
    const EngineRun late = RunEngine("xboard\nnew\ne2e4\nuci\n");
    EXPECT_TRUE(Contains(late.output, "Error (unknown command): uci")) << late.output;
}

// The output up to bestmove and what Finish reads after quit are joined, so remarks printed during
// shutdown are checked too. The two settings in the ini text provoke the time adjust message and
// the table statistics; the king and pawn position provokes the endgame notice.
TEST(UciSession, EveryLineIsAUciLineAndRemarksAreInfoStrings) {
    // Settings messages, the table report and the endgame notice are the
    // engine's remarks.
    UciEngine engine({"-uci"}, "*time_adjust 90\n*show_hash_stats 1\n");
    bool found = false;
    engine.Send("uci");
    engine.Send("ucinewgame");
    engine.Send("position fen 8/8/4k3/8/8/4K3/4P3/8 w - - 0 1");
    engine.Send("go depth 4");
    const std::string output = engine.Await("bestmove", found);
    ASSERT_TRUE(found) << output;
    engine.Send("quit");
    const std::string all = output + engine.Finish();
    // The pattern accepts any text after "info " and also an empty line, so this loop finds stray
    // output outside the protocol rather than a badly formed search line. The layout of search
    // lines is tested with kInfoLine in the next test.
    for (const std::string& line : SplitLines(all)) EXPECT_TRUE(std::regex_match(line, kUciLine)) << line;
    EXPECT_TRUE(Contains(all, "info string [velmoro] time adjust  = 90\n")) << all;
    EXPECT_TRUE(Contains(all, "info string Initializing transposition table (524288 entries * 20)")) << all;
    EXPECT_TRUE(Contains(all, "info string [VelMoro] endgame reached\n")) << all;
    EXPECT_TRUE(Contains(all, " n/s\n")) << "table statistics as remarks\n" << all;
    EXPECT_EQ(engine.status(), 0);
}

TEST(UciSearch, InfoLinesThenTheBestMoveOfTheLastOne) {
    UciEngine engine;
    bool found = false;
    engine.Send("uci");
    engine.Send("position startpos moves e2e4 e7e5");
    engine.Send("go depth 5");
    const std::string output = engine.Await("bestmove", found);
    ASSERT_TRUE(found) << output;
    std::vector<std::string> infos;
    for (const std::string& line : SplitLines(output))
        if (line.rfind("info depth", 0) == 0) infos.push_back(line);
    // This has to stop the test when it fails, because infos.back() below is undefined on an empty
    // vector.
    ASSERT_FALSE(infos.empty()) << output;
    for (const std::string& line : infos) EXPECT_TRUE(std::regex_match(line, kInfoLine)) << line;
    // The space after the 5 keeps a deeper line such as "info depth 50" from matching. The last
    // report must come from the full requested depth.
    EXPECT_EQ(infos.back().rfind("info depth 5 ", 0), 0u) << infos.back();
    const std::string best = BestMove(output);
    EXPECT_TRUE(IsLegal(best, uci_test::kStartFen, {"e2e4", "e7e5"})) << best;
    // Because " pv " stands directly before the move, it has to be the first move of the last
    // reported line and not just one somewhere in it.
    EXPECT_TRUE(Contains(infos.back(), " pv " + best)) << infos.back() << " / " << best;
    engine.Send("quit");
    engine.Finish();
    EXPECT_EQ(engine.status(), 0);
}

// An empty score or best means that this part is not compared for the case; a best move other than
// "0000" is still checked for legality.
struct EndCase {
    std::string name;
    std::string fen;
    std::string score;   // in the last info line
    std::string best;
};

// In "mated in one" the black king is in check and h8g8 is its single legal move, after which the
// queen mates on g7; that is why both the score and the move can be fixed. The two positions
// without a legal move differ only in whether the king is in check, and both must answer "0000"
// instead of staying silent.
TEST(UciSearch, MateDistancesInMovesAndNoMoveAsNullMove) {
    const std::vector<EndCase> cases = {
        {"mate in one", "k7/8/2K5/8/8/8/8/1Q6 w - - 0 1", "score mate 1 ", "b1b7"},
        {"mate in two", "k7/8/2K5/8/8/8/8/6R1 w - - 0 1", "", ""},
        {"mated in one", "7k/8/5K1Q/8/8/8/8/8 b - - 0 1", "score mate -1 ", "h8g8"},
        {"checkmated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "", "0000"},
        {"stalemated", "k7/8/1QK5/8/8/8/8/8 b - - 0 1", "", "0000"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        UciEngine engine;
        bool found = false;
        engine.Send("position fen " + c.fen);
        engine.Send("go depth 6");
        const std::string output = engine.Await("bestmove", found);
        ASSERT_TRUE(found) << output;
        const std::string best = BestMove(output);
        if (!c.best.empty()) {
            EXPECT_EQ(best, c.best) << output;
        }
        if (best != "0000") {
            EXPECT_TRUE(IsLegal(best, c.fen, {})) << best;
        }
        if (!c.score.empty()) {
            // The score is looked for from the last info line onward, since earlier iterations may
            // not have seen the mate yet.
            const size_t last = output.rfind("info depth");
            ASSERT_NE(last, std::string::npos) << output;
            EXPECT_TRUE(Contains(output.substr(last), c.score)) << output;
        }
        // Here the mate score may stand in any of the info lines, so the test does not depend on
        // which iteration reports it. The move is left open and needs only to be legal.
        if (c.name == "mate in two") {
            EXPECT_TRUE(Contains(output, "score mate 2 ")) << output;
        }
        engine.Send("quit");
        engine.Finish();
    }
}

struct ClockCase {
    std::string name;
    std::string ini;
    std::vector<std::string> setUp;   // sent before the go line
    std::string go;
    std::string limits;               // the debug line's text
};

// White's case traced: 300000 / 30 - 10 = 9990, plus (100 - 10) * 3 / 4 = 67, gives 10057, halved
// to 5028; five times that is 25140. Black's case must ignore wtime and winc, as Black is to move
// after e2e4. Without movestogo the figure fits 30 moves, and without an increment that term drops
// out: (60000 / 30 - 10) / 2 = 995. With time_adjust 100 the 9990 yields 6993, seven tenths
// instead of half.
TEST(UciSearch, ClockParametersGiveTheSidesLimits) {
    const std::vector<ClockCase> cases = {
        // (time / movestogo - 10 + (increment - 10) * 3 / 4) / 2, five times that as the hard limit.
        {"white's clock", "", {"position startpos"}, "go wtime 300000 btime 1000 winc 100 binc 200 movestogo 30",
         "allowance 5028 ms, hard limit 25140 ms, depth 80"},
        {"black's clock", "", {"position startpos moves e2e4"}, "go wtime 1000 btime 60000 winc 2000",
         "allowance 995 ms, hard limit 4975 ms, depth 80"},
        {"time_adjust from the settings file", "*time_adjust 100\n", {"ucinewgame", "position startpos"},
         "go wtime 300000 btime 300000", "allowance 6993 ms, hard limit 34965 ms"},
        {"time_adjust as an option, over a new game", "",
         {"setoption name time_adjust value 100", "ucinewgame", "position startpos"}, "go wtime 300000 btime 300000",
         "allowance 6993 ms, hard limit 34965 ms"},
        {"fixed time per move with its margin", "", {}, "go movetime 1000", "allowance 950 ms, hard limit 950 ms"},
        {"depth as sd", "", {}, "go depth 5", "allowance 33554432 ms, hard limit none, depth 5, nodes no limit"},
        {"depth with a clock", "", {}, "go wtime 60000 btime 60000 depth 3", "allowance 995 ms, hard limit 4975 ms, depth 3"},
        {"node count", "", {}, "go nodes 5000", "hard limit none, depth 80, nodes 5000"},
        {"infinite", "", {}, "go infinite", "hard limit none, depth 80, nodes no limit"},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        UciEngine engine({"-uci"}, c.ini);
        // This goes out before the go line because the limits are read from a debug line printed
        // when the search starts. Cases with an empty setUp send no position line at all, so they
        // also rely on the engine having a position to search from the start.
        engine.Send("debug on");
        for (const std::string& line : c.setUp) engine.Send(line);
        engine.Send(c.go);
        bool found = false;
        const std::string limits = engine.Await("info string go:", found);
        ASSERT_TRUE(found) << limits;
        // Await returns everything up to and including the matching line, so the text from the
        // last "info string go:" is that one line and earlier remarks cannot satisfy the check.
        EXPECT_TRUE(Contains(limits.substr(limits.rfind("info string go:")), c.limits)) << limits;
        // Several cases have no limit that would end the search in reasonable time, so stop is
        // sent to all of them. A search that has already reached its depth or node count must
        // still have exactly its bestmove line waiting to be read.
        engine.Send("stop");
        const std::string output = engine.Await("bestmove", found);
        EXPECT_TRUE(found) << output;
        engine.Send("quit");
        engine.Finish();
    }
}

TEST(UciSearch, NodeCountHoldsWhereTheCaptureSearchIsLarge) {
    // In the second position a first iteration takes over 100,000 nodes,
    // nearly all capture search: the count still ends within the leaves met
    // since the last interior node.
    const std::vector<std::string> positions = {
        "position startpos",
        "position fen r3k2r/p1pp1bpq/bn2pnp1/3PN3/1p2P3/2N2Q1p/RPPBBPPQ/R3K2R w KQkq - 0 1"};
    for (const std::string& position : positions) {
        for (long nodes : {50L, 5000L}) {
            SCOPED_TRACE(position + ", nodes " + std::to_string(nodes));
            // The input stays open: its end would stop the search.
            UciEngine engine({"-uci"});
            engine.Send(position);
            engine.Send("go nodes " + std::to_string(nodes));
            bool found = false;
            const std::string output = engine.Await("bestmove", found);
            ASSERT_TRUE(found) << output;
            // The count comes from the last info line. The search for " nodes " starts there, the
            // 7 skips that text, and stol stops at the space after the digits.
            const size_t last = output.rfind("info depth");
            ASSERT_NE(last, std::string::npos) << output;
            const size_t at = output.find(" nodes ", last);
            ASSERT_NE(at, std::string::npos) << output;
            const long counted = std::stol(output.substr(at + 7));
            // The count has to be reached but may be passed by fewer than 100 nodes: for 5000 the
            // accepted range is 5000 to 5099. Even 50 nodes, which may not complete an iteration,
            // must leave a move to play.
            EXPECT_GE(counted, nodes) << output;
            EXPECT_LT(counted, nodes + 100) << output;
            EXPECT_NE(BestMove(output), "0000") << output;
            engine.Send("quit");
            engine.Finish();
        }
    }
}

TEST(UciSearch, IsreadyDuringTheSearchAndStopWithinMilliseconds) {
    UciEngine engine;
    bool found = false;
    engine.Send("uci");
    engine.Send("position startpos moves d2d4");
    engine.Send("go infinite");
    // Waiting for depth 6 makes sure that the search is well under way, so isready and stop really
    // arrive while it is running.
    std::string output = engine.Await("info depth 6", found, 30000);
    ASSERT_TRUE(found) << output;
    engine.Send("isready");
    output = engine.Await("readyok", found);
    ASSERT_TRUE(found);
    // The text holds the lines from depth 6 up to readyok; a bestmove among them would mean that
    // isready had ended the search.
    EXPECT_FALSE(Contains(output, "bestmove")) << output;
    // The time is taken on the test's side and so includes both pipes and the reading of remaining
    // info lines, which is why the bound is as wide as 500 ms. steady_clock keeps changes of the
    // system time out of it.
    const auto sent = std::chrono::steady_clock::now();
    engine.Send("stop");
    output = engine.Await("bestmove", found);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(found) << output;
    EXPECT_LT(waited.count(), 500) << "the stop took " << waited.count() << " ms";
    EXPECT_TRUE(IsLegal(BestMove(output), uci_test::kStartFen, {"d2d4"})) << output;
    engine.Send("quit");
    engine.Finish();
    EXPECT_EQ(engine.status(), 0);
}

TEST(UciSearch, StopAtOnceStillGivesALegalMove) {
    const std::vector<std::string> positions = {"position startpos", "position startpos moves e2e4 d7d5 e4d5",
                                                "position fen 4k3/P7/8/8/8/8/7p/4K3 w - - 0 1"};
    for (const std::string& position : positions) {
        SCOPED_TRACE(position);
        // The commands are handed over as one input, so stop can be waiting before the first
        // iteration has finished. The engine must still have a legal move ready and go on to
        // answer the isready that follows.
        const EngineRun run = RunEngine("uci\n" + position + "\ngo infinite\nstop\nisready\n", {"-uci"});
        const std::string best = BestMove(run.output);
        const bool fen = position.find(" fen ") != std::string::npos;
        std::vector<std::string> moves;
        const size_t at = position.find(" moves ");
        // SplitLines cuts at line ends, so the spaces of the move list are turned into newlines
        // first: "e2e4 d7d5 e4d5" becomes three moves. Positions without " moves " leave the list
        // empty.
        if (at != std::string::npos) moves = SplitLines([&] {
            std::string list = position.substr(at + 7);
            std::replace(list.begin(), list.end(), ' ', '\n');
            return list;
        }());
        EXPECT_TRUE(IsLegal(best, fen ? "4k3/P7/8/8/8/8/7p/4K3 w - - 0 1" : uci_test::kStartFen, moves)) << run.output;
        EXPECT_TRUE(Contains(run.output, "\nreadyok\n"));
    }
}

TEST(UciSearch, InfiniteWaitsForStopAndPonderhitStartsTheClock) {
    UciEngine engine;
    bool found = false;
    // The mate is found at once; the answer still waits for "stop".
    engine.Send("position fen k7/8/2K5/8/8/8/8/1Q6 w - - 0 1");
    // The readyok exchange serves as a marker: if the engine had answered by itself after finding
    // the mate, its bestmove would appear before readyok.
    engine.Send("go infinite");
    std::string output = engine.Await("info depth 1", found);
    ASSERT_TRUE(found);
    engine.Send("isready");
    output = engine.Await("readyok", found);
    ASSERT_TRUE(found);
    EXPECT_FALSE(Contains(output, "bestmove")) << output;
    engine.Send("stop");
    output = engine.Await("bestmove", found);
    EXPECT_EQ(BestMove(output), "b1b7") << output;

    // Pondering ends at ponderhit with the clock's allowance (a few ms here).
    engine.Send("position startpos");
    engine.Send("go ponder wtime 100 btime 100");
    // Both clocks show 100 ms, yet the search must carry on to depth 4 without answering, since
    // the clock does not count before ponderhit. The shorter timeout of 5 seconds below then
    // catches a search that keeps pondering.
    output = engine.Await("info depth 4", found, 30000);
    ASSERT_TRUE(found) << output;
    engine.Send("ponderhit");
    output = engine.Await("bestmove", found, 5000);
    EXPECT_TRUE(found) << output;
    EXPECT_TRUE(IsLegal(BestMove(output), uci_test::kStartFen, {})) << output;

    // quit during a search ends the process.
    engine.Send("go infinite");
    engine.Await("info depth 2", found);
    // No stop is sent first: quit alone must end the infinite search, and the exit status must
    // still be 0.
    engine.Send("quit");
    engine.Finish();
    EXPECT_EQ(engine.status(), 0);
}

// The replies give entries of 20 bytes, for example 262144 * 20 = 5242880. The table does not grow
// steadily with the value: 17 gives fewer entries than 30, and 30 fewer than 18. A size fixed on
// the command line wins over the option.
TEST(UciOptions, HashAsMemoryMapsItAndTheSizeUsed) {
    struct HashCase {
        std::vector<std::string> args;
        std::string value;
        std::string reply;
    };
    const std::vector<HashCase> cases = {
        {{"-uci"}, "17", "info string Hash 17 MB: table of 262144 entries, 5242880 bytes"},
        {{"-uci"}, "18", "info string Hash 18 MB: table of 1048576 entries, 20971520 bytes"},
        {{"-uci"}, "30", "info string Hash 30 MB: table of 524288 entries, 10485760 bytes"},
        {{"-uci"}, "1", "info string Hash 1 MB: table of 65536 entries, 1310720 bytes"},
        {{"-uci", "-hash-3", "x"}, "30", "info string Hash: the table size is fixed by the command line or use_hashsize; table unchanged"},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.value);
        // Before the first initialisation and after it: the table in use
        // follows either way.
        const EngineRun before = RunEngine("uci\nsetoption name Hash value " + c.value + "\nisready\n", c.args);
        EXPECT_TRUE(Contains(before.output, c.reply + "\n")) << before.output;
        // The option name is in lower case here, so this run also shows that names are matched
        // without regard to case.
        const EngineRun after = RunEngine("uci\nisready\nsetoption name hash value " + c.value + "\nisready\n", c.args);
        EXPECT_TRUE(Contains(after.output, c.reply + "\n")) << after.output;
        // The reply for a fixed size does not contain "table of ", so that case ends with the
        // reply check.
        const size_t entries = c.reply.find("table of ");
        if (entries != std::string::npos) {
            // The 9 is the length of "table of "; the digits up to the next space are the entry
            // count, such as 262144, which must return in the initialisation report.
            const std::string count = c.reply.substr(entries + 9, c.reply.find(' ', entries + 9) - entries - 9);
            const std::string report = "Initializing transposition table (" + count + " entries * 20)";
            EXPECT_TRUE(Contains(before.output, report)) << before.output;
            // The first isready already builds a table of the default size and reports it. Cutting
            // the output at the first readyok makes sure that the matching report belongs to the
            // table built after the option was set.
            EXPECT_TRUE(Contains(after.output.substr(after.output.find("readyok")), report)) << after.output;
        }
    }
    const EngineRun clear = RunEngine("uci\nisready\nsetoption name Clear Hash\nsetoption name Threads value 1\nisready\n", {"-uci"});
    EXPECT_TRUE(Contains(clear.output, "info string Clear Hash: table emptied\n")) << clear.output;
    EXPECT_FALSE(Contains(clear.output, "info string Threads")) << clear.output;
}

// The promotion case can be counted by hand: five king moves from e1 and four promotions on a8
// make 9 lines of one node each, so the total is 9 too. It shows that each promotion piece gets
// its own line.
TEST(UciPerft, DividedCountsThenTheTotal) {
    struct PerftCase {
        std::string position;
        int depth;
        int lines;
        std::string total;
        std::string someLine;
    };
    const std::vector<PerftCase> cases = {
        {"position startpos", 3, 20, "8902", "e2e4: 600"},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 48, "2039",
         "e1g1: 43"},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", 1, 9, "9", "a7a8n: 1"},
    };
    for (const PerftCase& c : cases) {
        SCOPED_TRACE(c.position);
        const EngineRun run = RunEngine(c.position + "\ngo perft " + std::to_string(c.depth) + "\n", {"-uci"});
        const std::vector<std::string> lines = SplitLines(run.output);
        const auto total = std::find(lines.begin(), lines.end(), "Nodes searched: " + c.total);
        ASSERT_NE(total, lines.end()) << run.output;
        // The lines before the total are reached by stepping back c.lines + 1 places, one of them
        // for the blank line. Without this guard a short output would move the iterator before the
        // beginning of the vector.
        ASSERT_GE(total - lines.begin(), c.lines + 1);
        EXPECT_EQ(*(total - 1), "");
        const std::regex divided("[a-h][1-8][a-h][1-8][qrbn]?: [0-9]+");
        for (auto it = total - 1 - c.lines; it != total - 1; ++it) EXPECT_TRUE(std::regex_match(*it, divided)) << *it;
        // The range ends at the blank line, and find returns that end when nothing matches, so the
        // comparison is with total - 1 and not with lines.end().
        EXPECT_NE(std::find(total - 1 - c.lines, total - 1, c.someLine), total - 1) << run.output;
    }
}

// An interface's game: the position line grows by two moves each turn,
// with the clock of both sides and the increments, as most interfaces send
// it; the reply is a legal move chosen here.
TEST(UciGame, PositionGrowingByTwoMovesWithTheClock) {
    UciEngine engine;
    bool found = false;
    engine.Send("uci");
    std::string output = engine.Await("uciok", found);
    ASSERT_TRUE(found);
    engine.Send("setoption name Hash value 16");
    engine.Send("setoption name Threads value 1");
    engine.Send("isready");
    ASSERT_TRUE(Contains(engine.Await("readyok", found), "readyok"));
    // Both games run in the same process, so the second one shows that ucinewgame leaves a usable
    // state behind. The first is played on falling clocks, the second with a fixed 50 ms per move.
    for (int game = 0; game < 2; ++game) {
        engine.Send("ucinewgame");
        engine.Send("isready");
        engine.Await("readyok", found);
        ASSERT_TRUE(found);
        std::vector<std::string> moves;
        int white = 20000;
        int black = 20000;
        for (int turn = 0; turn < 8; ++turn) {
            std::string line = "position startpos";
            if (!moves.empty()) {
                line += " moves";
                for (const std::string& m : moves) line += " " + m;
            }
            engine.Send(line);
            engine.Send(game == 0 ? "go wtime " + std::to_string(white) + " btime " + std::to_string(black) +
                                        " winc 100 binc 100"
                                  : "go movetime 50");
            output = engine.Await("bestmove", found);
            ASSERT_TRUE(found) << output;
            const std::string best = BestMove(output);
            // This stops the test at the first illegal move; otherwise LegalMovesAfter would
            // return an empty list below and the game would look as if it had ended normally.
            ASSERT_TRUE(IsLegal(best, uci_test::kStartFen, moves)) << best << " after " << line;
            EXPECT_FALSE(Contains(output, "info string position")) << "no complaint about the position\n" << output;
            moves.push_back(best);
            // The scripted replies may walk into a mate: the game ends there.
            const std::vector<std::string> replies = LegalMovesAfter(uci_test::kStartFen, moves);
            if (replies.empty()) break;
            // The reply is varied but repeatable: on turn 3 with 20 legal moves, 21 % 20 picks
            // index 1. The break above guarantees that the size is not zero.
            moves.push_back(replies[(turn * 7) % replies.size()]);
            // The reply itself may end the game. The engine is then not asked to move, as its
            // "0000" would fail the legality check.
            if (LegalMovesAfter(uci_test::kStartFen, moves).empty()) break;
            white -= 300;
            black -= 300;
        }
    }
    engine.Send("quit");
    const std::string rest = engine.Finish();
    // The counters are checked after two full games with many searches, so a list that is not
    // released in any of them would show up here.
    EXPECT_TRUE(Contains(rest, "info string Allocated move lists: 0\ninfo string Allocated path moves: 0\n")) << rest;
    EXPECT_EQ(engine.status(), 0);
}

}  // namespace
