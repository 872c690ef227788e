// Fixed-depth searches whose node counts, moves and scores are part of the
// engine's behaviour: the order of the generated lists, the ordering keys,
// the table and the evaluation all show in them. Work on speed must leave
// every figure as it is. The order in which a FEN enters the pieces shows
// too (the figures are those of the start position's order).
#include <gtest/gtest.h>

#include <string>

#include "search/root.h"
#include "search_fixture.h"

namespace {

using Signature = SearchTest;

TEST_F(Signature, FixedDepthSearchesKeepTheirTrees) {
    struct Case {
        const char* fen;
        int depth;
        uint32_t nodes;
        const char* move;
        int score;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 24896, " g1-f3 ", 114},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 50057, " e2xa6 ", 164},
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 4, 18783, " g3-g6 ", 9997},
        {"r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1", 4, 554, " h6xh7 ", 9997},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7, 72442, " b4xf4 ", 74},
        {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 7, 21982, " a2xc4 ", 517},
        {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 7, 44389, " h5xc5 ", 659},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 5, 9037, " g2xh1 ", 971},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 241991, " c3-d5 ", 126},
    };
    // With the statistics lines on, every generator call is made and
    // counted; with them off, a node cut off by its first capture may skip
    // generating its quiet moves. The trees must be the same.
    for (const int stats : {0, 1}) {
        for (const Case& c : cases) {
            ResetTable();
            Setup(c.fen);
            showHashStats = stats;
            Move best{};
            int16_t score = 0;
            {
                StdoutCapture quiet;
                SearchRoot(c.depth, timeBudget, hardTimeLimit, best, score);
            }
            char text[8] = {};
            FormatMoveText(best, GameTextContext(), text);
            text[7] = '\0';
            EXPECT_EQ(nodeCount, c.nodes) << c.fen << " statistics " << stats;
            EXPECT_EQ(std::string(text), c.move) << c.fen << " statistics " << stats;
            EXPECT_EQ(score, c.score) << c.fen << " statistics " << stats;
        }
    }
}

}  // namespace
