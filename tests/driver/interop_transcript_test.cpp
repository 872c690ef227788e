// The engine under the command sequences that real interfaces send: the
// coordinate switch, and exchanges recorded from XBoard's debug log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

std::vector<std::string> MoveLines(const std::string& output) {
    std::vector<std::string> moves;
    for (const std::string& line : SplitLines(output))
        if (line.rfind("move ", 0) == 0) moves.push_back(line);
    return moves;
}

long TableEntries(const std::string& output) {
    std::smatch match;
    const std::regex line(R"(Initializing transposition table \((\d+) entries)");
    return std::regex_search(output, match, line) ? std::stol(match[1]) : -1;
}

// Lines that XBoard treats as a complaint about the engine or its input.
std::vector<std::string> Complaints(const std::string& output) {
    std::vector<std::string> found;
    for (const std::string& line : SplitLines(output))
        if (line.rfind("Error", 0) == 0 || line.find("llegal move") != std::string::npos) found.push_back(line);
    return found;
}

const std::regex kCoordinateMove(R"(move [a-h][1-8][a-h][1-8][qrbn]?)");

// XBoard 4.9's start of every engine: the handshake and its answers to the
// feature list ("random" is not one of its features).
const std::string kHandshake =
    "xboard\nprotover 2\n"
    "accepted colors\naccepted myname\naccepted time\naccepted pause\naccepted sigint\n"
    "accepted sigterm\naccepted reuse\naccepted draw\nrejected random\naccepted variants\n"
    "accepted setboard\naccepted ping\naccepted ics\naccepted memory\naccepted name\n"
    "accepted analyze\naccepted variants\naccepted setboard\naccepted done\n";

}  // namespace

TEST(CoordinateSwitch, CommandLineAndSettingsKeyGiveCoordinateMoves) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string ini;
        bool coordinates;
    };
    const Case cases[] = {
        {"default", {}, "", false},
        {"command line", {"-coord"}, "", true},
        {"settings key", {}, "*coordinate_moves 1\n", true},
        {"settings key 0", {}, "*coordinate_moves 0\n", false},
        // The argument after a hash-size option is skipped unexamined.
        {"after a hash option", {"-hash-3", "-coord"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EngineRun run = RunEngine("xboard\nics host\nnew\nsd 3\ne2e4\nd2d4\n", c.args, c.ini);
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> moves = MoveLines(run.output);
        ASSERT_EQ(moves.size(), 2u) << run.output;
        const std::vector<std::string> lines = SplitLines(run.output);
        for (const std::string& move : moves) {
            EXPECT_EQ(std::regex_match(move, kCoordinateMove), c.coordinates) << move;
            // The server hears the same text as the interface.
            bool kibitzed = false;
            for (size_t i = 0; i + 1 < lines.size(); ++i)
                if (lines[i] == move && lines[i + 1] == "tellics whisper kibitz " + move.substr(5)) kibitzed = true;
            EXPECT_TRUE(kibitzed) << move;
        }
        EXPECT_EQ(run.output.find("[velmoro] using coordinate moves selected") != std::string::npos,
                  c.ini == "*coordinate_moves 1\n");
        // Thinking lines keep the engine's notation.
        EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(\n +1 +-?\d+ +\d+ +\d+ +[ NBRQK]?[a-h][1-8][-x][a-h][1-8])")))
            << run.output;
        EXPECT_TRUE(Complaints(run.output).empty()) << run.output;
    }
}

TEST(CoordinateSwitch, IsNoHashOption) {
    // Neither does it skip the next argument nor stop the memory command.
    EXPECT_EQ(TableEntries(RunEngine("xboard\nnew\n", {"-coord", "-hash-3"}).output), 65536);
    EXPECT_EQ(TableEntries(RunEngine("xboard\nmemory 4\nnew\n", {"-coord"}).output), 65536);
    EXPECT_EQ(TableEntries(RunEngine("xboard\nmemory 4\nnew\n", {"-coord", "-hash-164"}).output), 8388608);
}

// XBoard 4.9 playing a position with black to move and all castling rights
// (r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R b KQkq), the
// engine white: the set-up idiom, then the opponent castles queen side.
const std::string kXboardSetUp =
    kHandshake +
    "memory 68\nnew\nrandom\nics -\nlevel 0 0:10 0.1\npost\nhard\neasy\nping 2\n"
    "force\na2a3\nedit\n#\n"
    "Bc4\nPe4\nNc3\nPd3\nBe3\nNf3\nPa2\nPb2\nPc2\nQd2\nPf2\nPg2\nPh2\nRa1\nKe1\nRh1\n"
    "c\n"
    "Ra8\nKe8\nRh8\nPa7\nPb7\nPc7\nQd7\nPf7\nPg7\nPh7\nNc6\nPd6\nBe6\nNf6\nBc5\nPe5\n"
    ".\n"
    "computer\nname Fairy-Max 5.0b\n"
    "time 1000\notim 979\ne8c8\n";

TEST(XboardTranscript, SetUpWithBlackToMoveThenCastling) {
    const EngineRun run = RunEngine(kXboardSetUp + "white\ngo\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Complaints(run.output).empty()) << run.output;
    const std::vector<std::string> moves = MoveLines(run.output);
    ASSERT_EQ(moves.size(), 1u) << run.output;
    // A white move: white's pieces stand on the first four ranks.
    EXPECT_TRUE(std::regex_match(moves[0], std::regex(R"(move  [a-h][1-4][-x][a-h][1-8] |move +0-0(-0)? +)"))) << moves[0];
    EXPECT_NE(run.output.find("pong 2"), std::string::npos);
}

TEST(XboardTranscript, CastlingRightsAndSideToMoveSurviveTheSetUp) {
    // Continued in force mode: white castles king side, and black's rook
    // goes from d8, where only the queen-side castling can have put it, to
    // the king's empty home square. The take-back lines show the record.
    const EngineRun run = RunEngine(kXboardSetUp + "e1g1\nd8e8\nremove\nundo\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Complaints(run.output).empty()) << run.output;
    std::vector<std::string> undone;
    for (const std::string& line : SplitLines(run.output))
        if (line.rfind("Undoing move", 0) == 0) undone.push_back(line);
    const std::vector<std::string> expected = {
        "Undoing move 2... d8-e8 ", "Undoing move 2. e1-g1 ", "Undoing move 1... 0-0-0 "};
    EXPECT_EQ(undone, expected) << run.output;
}

// XBoard 4.9 setting up k7/7P/8/8/8/8/p7/7K b: without a white pawn on a2
// it names the side on move with "black" before "edit".
const std::string kXboardBlackBeforeEdit =
    kHandshake +
    "memory 68\nnew\nics -\nlevel 0 0:05 0.1\npost\nhard\neasy\nping 7\n"
    "force\nblack\nedit\n#\nPh7\nKh1\nc\nKa8\nPa2\n.\n"
    "computer\nname Fairy-Max 5.0b\n";

TEST(XboardTranscript, BlackBeforeEditSetsBlackOnMove) {
    struct Case {
        const char* label;
        std::string rest;
        std::regex reply;
    };
    const Case cases[] = {
        // The engine plays black: "white ... black go" leaves black on move.
        {"engine black", "white\ntime 500\notim 500\nblack\ngo\n", std::regex(R"(move  (a2-a1.|a8-[ab][78] ))")},
        // The engine plays white: the opponent's promotion comes first.
        {"engine white", "time 500\notim 497\na2a1q\nwhite\ngo\n", std::regex(R"(move  h1-[gh]2 )")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EngineRun run = RunEngine(kXboardBlackBeforeEdit + c.rest);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Complaints(run.output).empty()) << run.output;
        const std::vector<std::string> moves = MoveLines(run.output);
        ASSERT_EQ(moves.size(), 1u) << run.output;
        EXPECT_TRUE(std::regex_match(moves[0], c.reply)) << moves[0];
    }
}

TEST(XboardTranscript, SideCommandsInAGameLeaveTheSideOnMove) {
    // After a move the commands choose the engine's colour only: black is
    // still on move, so e7e5 is black's move and the engine answers for white.
    const EngineRun run = RunEngine("xboard\nnew\nforce\ne2e4\nwhite\ntime 500\notim 500\nblack\ne7e5\nwhite\ngo\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Complaints(run.output).empty()) << run.output;
    const std::vector<std::string> moves = MoveLines(run.output);
    ASSERT_EQ(moves.size(), 1u) << run.output;
    EXPECT_TRUE(std::regex_match(moves[0], std::regex(R"(move  ?[a-h][12][-x][a-h][1-8] ?|move +0-0 +)"))) << moves[0];
}

// First moves of the depth-1 thinking lines, in order.
std::vector<std::string> DepthOneMoves(const std::string& output) {
    std::vector<std::string> moves;
    const std::regex line(R"( 1 -?\d+ \d+ \d+ +([a-h][1-8][-x][a-h][1-8]|0-0-0|0-0).*)");
    std::smatch match;
    for (const std::string& text : SplitLines(output))
        if (std::regex_match(text, match, line)) moves.push_back(match[1]);
    return moves;
}

TEST(XboardTranscript, AnalysisFollowsEveryMove) {
    // XBoard 4.9 in Analyze File mode: the game's moves arrive one by one
    // while the engine analyses; each new position must be analysed.
    const std::string init = "memory 68\nnew\nrandom\nics -\nlevel 40 5 0\npost\nhard\neasy\n";
    const std::string input = kHandshake + init + "ping 1\n" + init + "ping 2\n" +
                              "force\ne2e4\nanalyze\n.\n.\ne7e5\ng1f3\nb8c6\nf1b5\na7a6\nexit\nforce\nquit\n";
    const EngineRun run = RunEngine(input, {}, "", 60000);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Complaints(run.output).empty()) << run.output;
    EXPECT_TRUE(MoveLines(run.output).empty()) << run.output;
    const std::vector<std::string> moves = DepthOneMoves(run.output);
    ASSERT_EQ(moves.size(), 6u) << run.output;
    // Each analysis is of the side then on move: black after 1. e4, white
    // after 1... e5, and so on (the pieces have not yet crossed the middle).
    for (int i = 0; i < 5; ++i) {
        const int rank = moves[i][1] - '0';
        if (i % 2 == 0) EXPECT_GE(rank, 5) << i << ": " << moves[i];
        else EXPECT_LE(rank, 4) << i << ": " << moves[i];
    }
}

TEST(XboardTranscript, AnalysisFollowsTakeBacksNewGamesAndSetUps) {
    struct Case {
        const char* label;
        std::string commands;   // after "analyze"
        size_t analyses;        // depth-1 lines, the first analysis included
    };
    const Case cases[] = {
        {"undo", "undo\n", 2},
        {"undo with nothing to take back", "undo\nundo\n", 2},
        {"new", "new\n", 2},
        {"edit", "edit\n#\nKe1\nQd1\nc\nKe8\n.\n", 2},
        {"clock commands change no position", "time 500\notim 500\nping 3\n", 1},
        {"after exit", "exit\ne7e5\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EngineRun run = RunEngine("xboard\nnew\nforce\ne2e4\npost\nanalyze\n" + c.commands, {}, "", 60000);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(DepthOneMoves(run.output).size(), c.analyses) << run.output;
        EXPECT_TRUE(MoveLines(run.output).empty()) << run.output;
    }
}

TEST(XboardTranscript, DeclinedDrawOfferIsNoOffer) {
    // XBoard relays the opponent's offer as "draw" before its move; any
    // reply line with both "offer" and "draw" would agree the draw.
    const std::string input =
        kHandshake +
        "memory 68\nnew\nrandom\nics -\nlevel 0 0:05 0.1\npost\nhard\neasy\nping 2\nforce\n"
        "computer\nname Fairy-Max 5.0b\nblack\ntime 500\notim 500\nwhite\ngo\n"
        "time 503\notim 488\nc7c6\n"
        "draw\ntime 505\notim 492\nh7h6\n";
    const EngineRun run = RunEngine(input);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Complaints(run.output).empty()) << run.output;
    EXPECT_EQ(MoveLines(run.output).size(), 3u) << run.output;
    for (const std::string& line : SplitLines(run.output))
        EXPECT_FALSE(line.find("offer") != std::string::npos && line.find("draw") != std::string::npos) << line;
    EXPECT_NE(run.output.find("\n[VelMoro] draw declined!\n"), std::string::npos) << run.output;
}

// Fixed time per move as XBoard (-st) and cutechess-cli (st=) send it: "st"
// once, then "time" and "otim" before every move. Each move comes after at
// least half the time and at most the whole of it, and the score announced
// is the last thinking line's.
TEST(FixedTimeTranscript, EveryMoveTakesMostOfTheFixedTime) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string setUp;
        std::vector<std::string> moves;   // sent before each engine move
        double seconds;
    };
    const Case cases[] = {
        {"XBoard -st 0:02, engine black", {}, kHandshake + "new\nrandom\nst 2\npost\nhard\n",
         {"time 200\notim 200\ne2e4\n", "time 200\notim 200\nd2d4\n"}, 2.0},
        {"cutechess-cli st=1, engine white", {"-coord"}, "xboard\nprotover 2\nnew\nforce\nst 1\npost\n",
         {"time 100\notim 100\ngo\n", "time 100\notim 100\ne7e5\n"}, 1.0},
    };
    const std::regex thinking(R"re(^ ?\d+ (-?\d+) \d+ \d+ .*$)re");
    const std::regex announced(R"re(^best move score = (-?\d+\.\d\d)$)re");
    for (const Case& c : cases) {
        ScratchDir dir;
        EngineProcess engine(dir.path(), c.args);
        engine.Send(c.setUp);
        bool found = false;
        engine.Send("ping 1\n");
        engine.ReadUntil("pong 1", found);
        ASSERT_TRUE(found) << c.label;
        for (const std::string& before : c.moves) {
            const auto started = std::chrono::steady_clock::now();
            engine.Send(before);
            const std::string output = engine.ReadUntil("best move score", found, 30000);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            ASSERT_TRUE(found) << c.label << "\n" << output;
            EXPECT_TRUE(Complaints(output).empty()) << c.label << "\n" << output;
            ASSERT_EQ(MoveLines(output).size(), 1u) << c.label << "\n" << output;
            // The move line precedes the score line by two lines; the time
            // measured to the score line bounds it from above.
            EXPECT_GE(seconds, c.seconds / 2) << c.label << "\n" << output;
            EXPECT_LE(seconds, c.seconds) << c.label << "\n" << output;

            std::string lastScore, score;
            for (const std::string& line : SplitLines(output)) {
                std::smatch m;
                if (std::regex_match(line, m, thinking)) lastScore = m[1];
                if (std::regex_match(line, m, announced)) score = m[1];
            }
            ASSERT_FALSE(lastScore.empty()) << c.label << "\n" << output;
            char expected[32];
            std::snprintf(expected, sizeof expected, "%0.2f", std::stoi(lastScore) / 100.0);
            EXPECT_EQ(score, expected) << c.label << "\n" << output;
        }
        engine.SendLine("quit");
        EXPECT_EQ(engine.Wait(), 0);
    }
}
