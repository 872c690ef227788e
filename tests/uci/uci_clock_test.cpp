// The real engine in UCI mode under small clocks: every move is searched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uci/uci_support.h"

namespace {

using uci_test::BestMove;
using uci_test::LegalMovesAfter;
using uci_test::UciEngine;

struct SmallClockCase {
    std::string name;
    std::string fen;
    std::vector<std::string> moves;
    std::string go;
};

// A clock of a second or less, with or without an increment, and the last
// move before a control still give the move a search: an "info depth" line
// before "bestmove" (the old rule gave such clocks no time at all, and the
// first ordered move came at once), and a legal answer.
TEST(UciClock, SmallClocksStillSearchEveryMove) {
    const std::string middlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9";
    const std::vector<SmallClockCase> cases = {
        {"a second and 10 ms", uci_test::kStartFen, {}, "go wtime 1000 btime 1000 winc 10 binc 10"},
        {"black's second, no increment", uci_test::kStartFen, {"e2e4"}, "go wtime 60000 btime 1000"},
        {"middlegame, 1+0.01", middlegame, {}, "go wtime 1000 btime 1000 winc 10 binc 10"},
        {"last move before the control", middlegame, {"a2a3"}, "go wtime 500 btime 500 movestogo 1"},
        {"40 moves in 10 s", middlegame, {}, "go wtime 10000 btime 10000 movestogo 40"},
    };
    for (const SmallClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        UciEngine engine;
        std::string position = "position fen " + c.fen;
        if (!c.moves.empty()) position += " moves";
        for (const std::string& move : c.moves) position += " " + move;
        engine.Send("uci");
        engine.Send(position);
        engine.Send(c.go);
        bool found = false;
        // The clocks allow at most a few seconds: twenty is only a guard.
        const std::string output = engine.Await("bestmove", found, 20000);
        ASSERT_TRUE(found) << output;
        const size_t info = output.find("\ninfo depth ");
        ASSERT_NE(info, std::string::npos) << "no completed iteration\n" << output;
        EXPECT_LT(info, output.rfind("bestmove")) << output;
        const std::vector<std::string> legal = LegalMovesAfter(c.fen, c.moves);
        EXPECT_NE(std::find(legal.begin(), legal.end(), BestMove(output)), legal.end()) << output;
        engine.Send("quit");
        engine.Finish();
        EXPECT_EQ(engine.status(), 0);
    }
}

}  // namespace
