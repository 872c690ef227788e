// UCI games in one process: every game starts as a fresh engine would, the
// scores are centipawns, the last line shows the move played, and a
// position set up from a FEN searches as the same position reached by
// "new" and moves in XBoard mode.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "uci/uci_support.h"

namespace {

using uci_test::BestMove;
using uci_test::UciEngine;

// The same keys in every process, so that two processes search alike.
const std::vector<std::string> kSeed = {"VELMORO_SEED=4711"};

// A legal game of 221 plies in which everything is traded but one black
// pawn: it ends with a bare white king against king and pawn.
const char* const kGameToKingAndPawn =
    "g2g4 a7a6 f2f4 g7g6 e2e3 a6a5 a2a3 g6g5 f4g5 h7h5 g4h5 h8h5 d1h5 b7b5 f1b5 b8c6 b5c6 c8b7 h5f7 e8f7 c6d7 "
    "d8d7 c2c3 b7h1 h2h3 d7h3 g1h3 h1f3 g5g6 f7g6 b2b4 a5b4 a3b4 a8a1 e1f1 a1b1 e3e4 b1c1 f1f2 c1c3 h3f4 g6f6 "
    "d2c3 f3e4 f4e6 f6e6 f2e2 e6f6 c3c4 f6g6 e2d2 e4a8 d2d1 a8b7 d1e2 g6g5 e2d3 b7a6 d3d4 g8f6 d4d3 a6c4 d3c4 "
    "g5h5 c4b3 h5h6 b3c3 f8g7 c3c4 c7c6 c4d3 f6d7 d3c2 g7e5 c2c1 e5h8 b4b5 c6b5 c1d2 d7b8 d2d3 h8a1 d3e2 h6g7 "
    "e2e1 b8d7 e1d2 g7f6 d2d3 a1b2 d3e4 e7e6 e4e3 d7b6 e3f3 b2a1 f3g2 b6d5 g2h2 f6e5 h2g3 a1b2 g3g2 e5d6 g2h3 "
    "d6e5 h3h4 e5e4 h4g4 b2d4 g4g5 d4c3 g5h5 d5e7 h5g4 e6e5 g4h3 e4f3 h3h4 e7d5 h4g5 b5b4 g5f5 f3g2 f5g6 d5b6 "
    "g6g7 g2h3 g7f7 c3b2 f7e8 b6a8 e8d8 b2c1 d8c8 e5e4 c8d8 c1d2 d8e8 h3h2 e8f7 h2g2 f7f6 g2f3 f6e7 d2c1 e7f8 "
    "e4e3 f8e8 f3g3 e8e7 a8b6 e7f8 b6c8 f8f7 e3e2 f7g8 c1e3 g8h8 e3f4 h8g8 f4e3 g8h7 c8d6 h7g6 d6b5 g6f7 g3h4 "
    "f7f8 b5c3 f8g8 h4h5 g8g7 e3c5 g7h7 c3a4 h7g8 h5g5 g8h8 c5a7 h8g7 a4b2 g7f8 g5h6 f8f7 a7d4 f7g8 h6g6 g8f8 "
    "d4b6 f8e8 b4b3 e8f8 b6g1 f8e8 g6f5 e8d7 b2c4 d7d8 g1c5 d8c8 f5g6 c8b7 c5b6 b7c6 b6c5 c6c5 c4d2 c5b5 g6f5 "
    "b5b4 f5e6 b4c3 e6f7 c3d2 f7g7 d2c1 g7f6 c1b2 f6e7 b2b3";

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Join(const std::vector<std::string>& words, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < words.size(); ++i) text += (i ? " " : "") + words[i];
    return text;
}

// The lines with the figures that depend on the clock taken out.
std::string WithoutTimes(const std::string& output) {
    static const std::regex times(" (time|nps) [0-9]+");
    return std::regex_replace(output, times, "");
}

// Searches that show the state a game leaves behind: the opening and middle
// game tables, the pawn values, a depth beyond the cap of pawn endings.
const std::vector<std::pair<std::string, std::string>> kProbes = {
    {"position startpos", "go depth 5"},
    {"position startpos moves e2e4 c7c5 g1f3", "go depth 5"},
    {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go depth 4"},
    {"position fen 4k3/8/8/3r4/8/8/3RP3/4K3 w - - 0 1", "go depth 11"},
};

// The probes' output, from the command that begins the new game on.
std::string Probe(UciEngine& engine, const std::string& newGame) {
    bool found = false;
    std::string output;
    for (const std::string& line : {newGame, std::string("isready")}) engine.Send(line);
    output += engine.Await("readyok", found);
    EXPECT_TRUE(found) << output;
    for (const auto& [position, go] : kProbes) {
        engine.Send(position);
        engine.Send(go);
        output += engine.Await("bestmove", found, 60000);
        EXPECT_TRUE(found) << output;
    }
    return WithoutTimes(output);
}

// Plays the whole game in the process, searching along the way and in the
// final pawn ending (where the census doubles the pawn, caps the depth and
// the endgame has long been reached).
void PlayTheGame(UciEngine& engine) {
    const std::vector<std::string> moves = Words(kGameToKingAndPawn);
    bool found = false;
    std::string all;
    engine.Send("ucinewgame");
    for (size_t played = 0; played <= moves.size(); played += 40) {
        const size_t count = played + 40 > moves.size() ? moves.size() : played;
        engine.Send("position startpos moves " + Join(moves, count));
        engine.Send("go depth 3");
        const std::string output = engine.Await("bestmove", found);
        ASSERT_TRUE(found) << output;
        all += output;
        if (count == moves.size()) break;
    }
    EXPECT_NE(all.find("endgame reached"), std::string::npos) << all;
}

// A UCI engine with the fixed keys, past its handshake.
void Start(UciEngine& engine) {
    bool found = false;
    engine.Send("uci");
    const std::string handshake = engine.Await("uciok", found);
    ASSERT_TRUE(found) << handshake;
}

TEST(UciGames, EachGameSearchesAsInAFreshProcess) {
    UciEngine fresh({"-uci"}, "", kSeed);
    Start(fresh);
    const std::string expected = Probe(fresh, "ucinewgame");

    // After a whole game, ucinewgame; or, for interfaces that send none, a
    // position that does not continue the game (with the table emptied, as
    // its entries may stay).
    for (const std::string newGame : {"ucinewgame", "setoption name Clear Hash"}) {
        SCOPED_TRACE(newGame);
        UciEngine used({"-uci"}, "", kSeed);
        Start(used);
        PlayTheGame(used);
        std::string output = Probe(used, newGame);
        if (newGame != "ucinewgame") {
            // The table report of the new game's set-up is what the
            // option's answer stands in place of.
            const std::string fromNewGame = expected.substr(expected.find("\ninfo depth") + 1);
            output = output.substr(output.find("\ninfo depth") + 1);
            EXPECT_EQ(output, fromNewGame);
        } else {
            EXPECT_EQ(output, expected);
        }
        used.Send("quit");
        used.Finish();
    }
    fresh.Send("quit");
    fresh.Finish();
}

struct Line {
    int depth;
    long score;   // engine units in XBoard mode, centipawns in UCI
    long nodes;
    std::string firstMove;   // coordinates
};

// The thinking lines of an XBoard session: "depth score centiseconds nodes
// path", the path in the engine's move texts ("  g8-f6 ", " Nb1-c3 ").
std::vector<Line> XboardLines(const std::string& output) {
    static const std::regex line(" ?([0-9]+) (-?[0-9]+) [0-9]+ ([0-9]+) +\\.? *[NBRQK]?([a-h][1-8])[-x]([a-h][1-8]).*");
    std::vector<Line> lines;
    std::smatch m;
    for (const std::string& text : SplitLines(output))
        if (std::regex_match(text, m, line))
            lines.push_back({std::stoi(m[1]), std::stol(m[2]), std::stol(m[3]), m[4].str() + m[5].str()});
    return lines;
}

std::vector<Line> UciLines(const std::string& output) {
    static const std::regex line("info depth ([0-9]+) seldepth [0-9]+ score cp (-?[0-9]+) time [0-9]+ nodes ([0-9]+) "
                                 "nps [0-9]+ hashfull [0-9]+ pv ([a-h][1-8][a-h][1-8]).*");
    std::vector<Line> lines;
    std::smatch m;
    for (const std::string& text : SplitLines(output))
        if (std::regex_match(text, m, line))
            lines.push_back({std::stoi(m[1]), std::stol(m[2]), std::stol(m[3]), m[4]});
    return lines;
}

// In UCI mode a position set up from a FEN, or from the start position and
// moves, searches as XBoard mode searches it after "new" and the same moves
// (when no capture has changed the lists): each XBoard line comes again,
// in order, with the same depth, nodes and move, its score in centipawns
// (score * 100 / pawn_value, toward zero).
TEST(UciGames, SearchesAsXboardModeWithScoresInCentipawns) {
    struct Case {
        std::string name;
        std::string moves;
        std::string fen;   // of the position after the moves
        std::string ini;
        long pawn;
    };
    const std::vector<Case> cases = {
        {"start position", "", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 80},
        {"Sicilian", "e2e4 c7c5 g1f3", "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", "", 80},
        {"Queen's Gambit, another pawn value", "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6",
         "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4", "*pawn_value 100\n", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = "xboard\nprotover 2\nnew\nforce\n";
        for (const std::string& move : Words(c.moves)) input += move + "\n";
        input += "sd 5\ngo\n";
        const EngineRun xboard = RunEngine(input, {}, c.ini, 60000, kSeed);
        const std::vector<Line> expected = XboardLines(xboard.output);
        ASSERT_GE(expected.size(), 5u) << xboard.output;

        for (const std::string& position : {"position startpos moves " + c.moves, "position fen " + c.fen}) {
            SCOPED_TRACE(position);
            UciEngine engine({"-uci"}, c.ini, kSeed);
            engine.Send(position);
            engine.Send("go depth 5");
            bool found = false;
            const std::string output = engine.Await("bestmove", found, 60000);
            ASSERT_TRUE(found) << output;
            const std::vector<Line> lines = UciLines(output);
            size_t next = 0;
            for (const Line& want : expected) {
                while (next < lines.size() && (lines[next].depth != want.depth || lines[next].nodes != want.nodes))
                    ++next;
                ASSERT_LT(next, lines.size()) << "no line for depth " << want.depth << ", nodes " << want.nodes
                                              << "\n" << output << xboard.output;
                EXPECT_EQ(lines[next].score, want.score * 100 / c.pawn) << output;
                EXPECT_EQ(lines[next].firstMove, want.firstMove) << output;
                ++next;
            }
            engine.Send("quit");
            engine.Finish();
        }
    }
}

// Each iteration's line comes after its first root move; when a later one
// takes the lead, a line with its path follows. So the next iteration's
// first line starts with the move the last line showed, and the search
// answers with the move of its last line.
TEST(UciGames, TheLastLineShowsTheMovePlayedWithItsPath) {
    const std::vector<std::string> positions = {
        "position startpos",
        "position startpos moves e2e4 c7c5 g1f3",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    };
    static const std::regex detail("info depth ([0-9]+) seldepth ([0-9]+) .* hashfull ([0-9]+) pv (.*)");
    int leadsTaken = 0;
    for (const std::string& position : positions) {
        SCOPED_TRACE(position);
        UciEngine engine({"-uci"}, "", kSeed);
        engine.Send(position);
        engine.Send("go depth 5");
        bool found = false;
        const std::string output = engine.Await("bestmove", found, 60000);
        ASSERT_TRUE(found) << output;
        const std::vector<Line> lines = UciLines(output);
        ASSERT_FALSE(lines.empty()) << output;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].depth == lines[i - 1].depth + 1) {
                EXPECT_EQ(lines[i].firstMove, lines[i - 1].firstMove) << output;
            } else if (lines[i].depth == lines[i - 1].depth && lines[i].firstMove != lines[i - 1].firstMove) {
                ++leadsTaken;
            }
        }
        EXPECT_EQ(lines.back().depth, 5) << output;
        EXPECT_EQ(BestMove(output), lines.back().firstMove) << output;
        for (const std::string& text : SplitLines(output)) {
            std::smatch m;
            if (!std::regex_match(text, m, detail)) continue;
            EXPECT_GE(std::stoi(m[2]), std::stoi(m[1])) << text;   // seldepth
            EXPECT_LE(std::stoi(m[3]), 1000) << text;             // hashfull
            // A path, not just the move, where the search had one.
            if (std::stoi(m[1]) >= 3) {
                EXPECT_NE(m[4].str().find(' '), std::string::npos) << text;
            }
        }
        engine.Send("quit");
        engine.Finish();
    }
    // The positions hold iterations whose lead passes to a later move.
    EXPECT_GE(leadsTaken, 2);
}

}  // namespace
