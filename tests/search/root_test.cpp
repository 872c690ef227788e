// Iterative deepening at the root: results, stop rules and printed lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "game/game.h"
#include "search/root.h"
#include "search/search_state.h"
#include "search_fixture.h"
#include "xboard/line_reader.h"
#include "xboard/move_cycle.h"
#include "xboard/protocol_support.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kMateInTwo = "k4r2/pp6/8/8/8/8/3R1PPP/3R2K1 w - - 0 1";

class Root : public SearchTest {
protected:
    struct Result {
        Move move;
        int16_t score;
        std::string out;
    };
    Result Run(int depth, int16_t initialScore = 555) {
        Result r{Move{}, initialScore, ""};
        StdoutCapture capture;
        SearchRoot(depth, timeBudget, hardTimeLimit, r.move, r.score);
        r.out = capture.Take();
        return r;
    }
    // Thinking lines: depth, score, time, nodes, then the moves.
    static std::vector<std::pair<int, int>> ThinkingLines(const std::string& out) {
        std::vector<std::pair<int, int>> lines;
        const std::regex thinking(R"re(^([ \d]\d) (-?\d+) \d+ \d+ .*$)re");
        for (const std::string& line : SplitLines(out)) {
            std::smatch m;
            if (std::regex_match(line, m, thinking)) lines.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
        }
        return lines;
    }
    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    bool IsLegal(const Move& move) {
        Move* list = nullptr;
        int count = 0;
        GenerateMoves(list, count);
        bool found = false;
        for (int i = 0; i < count; ++i) found = found || SameMove(list[i], move);
        FreeMoveList(list);
        return found;
    }
};

TEST_F(Root, NoLegalMoveEndsTheGame) {
    struct Case {
        const char* fen;
        RootOutcome outcome;
        const char* lines;
    };
    const Case cases[] = {
        // (the empty line is the evaluation tables' build at the search start)
        {"k2R4/pp6/8/8/8/8/5PPP/6K1 b - - 0 1", RootOutcome::Checkmated, "\n[Velmoro] Mate\ncomputer mates\n"},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", RootOutcome::Stalemated, "\n[Velmoro] Stalemate\ngame is a draw\n"},
    };
    for (const Case& c : cases) {
        // The root search tells, and announces nothing.
        Setup(c.fen);
        RootOutcome outcome = RootOutcome::Searched;
        {
            StdoutCapture capture;
            Move best{};
            int16_t score = 321;
            outcome = SearchRoot(5, timeBudget, hardTimeLimit, best, score);
            EXPECT_EQ(capture.Take(), "\n");
            EXPECT_EQ(best.from, 0);
            EXPECT_EQ(score, 321) << "the score slot is left alone";
        }
        EXPECT_EQ(outcome, c.outcome);
        // The move cycle's search announces the end and stops playing.
        Setup(c.fen);
        SetForceMode(0);
        moveNowRequest = 0;
        rootScore = 321;
        Move best{};
        std::string out;
        {
            StdoutCapture capture;
            outcome = SearchForEngine(5, best);
            out = capture.Take();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(out, c.lines);
        EXPECT_EQ(best.from, 0);
        EXPECT_EQ(rootScore, 321) << "the score slot is left alone";
        EXPECT_EQ(forceMode, 1);
        EXPECT_EQ(moveNowRequest, 1);
        EXPECT_EQ(engineSide, BLACK);
    }
    // The next search stops at once: one thinking line with score 0.
    Setup(kStart);
    postThinking = 1;
    const Result next = Run(10);
    EXPECT_EQ(moveNowRequest, 0);
    const auto lines = ThinkingLines(next.out);
    ASSERT_EQ(lines.size(), 1u) << next.out;
    EXPECT_EQ(lines[0], std::make_pair(1, 0));
    EXPECT_EQ(next.score, 0);
    EXPECT_TRUE(IsLegal(next.move));
}

TEST_F(Root, ShortestMateStopsTheSearchAtItsIteration) {
    Setup(kMateInTwo);
    postThinking = 1;
    const Result r = Run(20);
    EXPECT_EQ(r.score, 9997);
    EXPECT_EQ(r.move.from, Sq("d2"));
    EXPECT_EQ(r.move.to, Sq("d8"));
    const auto lines = ThinkingLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines.back(), std::make_pair(3, 9997));
    EXPECT_NE(r.out.find("--> Shortest mate found, stop searching\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("(--> Shortest mate found!)"), std::string::npos);

    // Without posting the same search prints nothing.
    Setup(kMateInTwo);
    postThinking = 0;
    const Result quiet = Run(20);
    EXPECT_EQ(quiet.score, 9997);
    EXPECT_EQ(quiet.out, "\n");   // only the tables' build
}

TEST_F(Root, AnalysisGoesOnPastTheMate) {
    Setup(kMateInTwo);
    postThinking = 1;
    analyzeMode = 1;
    positionEdited = 1;
    const Result r = Run(5);
    EXPECT_EQ(r.score, 9997);
    EXPECT_EQ(mateFound, 1);
    const auto lines = ThinkingLines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(r.out.find("--> Shortest mate found, stop searching"), std::string::npos);
    // From the mate on, an edited position's lines carry the comment.
    EXPECT_NE(r.out.find(" (--> Shortest mate found!)\n"), std::string::npos) << r.out;
}

TEST_F(Root, LosingByMateStopsOutsideAnalysis) {
    // Black's only move is a5-a4, then Rb8 mates.
    Setup("7k/5K2/6P1/p7/8/8/8/1R6 b - - 0 1");
    postThinking = 1;
    const Result r = Run(20);
    EXPECT_EQ(r.score, -9998);
    EXPECT_NE(r.out.find("--> Best value loses, stop searching\n"), std::string::npos) << r.out;
    EXPECT_EQ(ThinkingLines(r.out).size(), 2u) << r.out;
}

TEST_F(Root, DepthLimitsAndSingleMove) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        bool returnsMove;
        int lastDepth;   // depth of the last thinking line, 0 for none
    };
    const Case cases[] = {
        // A negative limit runs no iteration: no root move searched, score 0.
        {"negative depth", kStart, -3, true, 0},
        // 0 runs the capture search only: no move, slot untouched, silent.
        {"depth 0", kStart, 0, false, 0},
        // The only legal move: still every iteration.
        {"single legal move", "k7/8/1K6/8/8/8/8/R7 b - - 0 1", 4, true, 4},
    };
    for (const Case& c : cases) {
        Setup(c.fen);
        postThinking = 1;
        const Result r = Run(c.depth);
        EXPECT_EQ(r.move.from != 0, c.returnsMove) << c.name;
        if (c.returnsMove) {
            EXPECT_TRUE(IsLegal(r.move)) << c.name;
        }
        const auto lines = ThinkingLines(r.out);
        EXPECT_EQ(lines.empty() ? 0 : lines.back().first, c.lastDepth) << c.name << "\n" << r.out;
        if (c.lastDepth == 0) {
            EXPECT_EQ(r.out, "\n") << c.name;   // only the tables' build
        }
    }
    // Scores: 0 when nothing was searched, untouched by the depth-0 search.
    Setup(kStart);
    EXPECT_EQ(Run(-3, 555).score, 0);
    EXPECT_EQ(Run(0, 555).score, 555);
    EXPECT_EQ(Run(0, -42).score, -42);
}

TEST_F(Root, NegativeDepthStoresTheRootAndReturnsTheTableMove) {
    Setup(kStart);
    const Result first = Run(4);
    ASSERT_NE(first.move.from, 0);
    const Result again = Run(-1, 77);
    EXPECT_TRUE(SameMove(again.move, first.move));
    EXPECT_EQ(again.score, 0);
    TtResult entry;
    ASSERT_TRUE(TtProbe(entry, startPly));
    EXPECT_EQ(entry.depth, 0);
    EXPECT_EQ(entry.flag, TT_EXACT);
    EXPECT_EQ(entry.score, 0);
}

TEST_F(Root, MateInOneTakesTheLeadInTheFirstIteration) {
    Setup("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    postThinking = 1;
    const Result r = Run(3);
    // Qxf7 mates.
    EXPECT_EQ(r.move.from, Sq("h5"));
    EXPECT_EQ(r.move.to, Sq("f7"));
    EXPECT_EQ(r.score, 9999);
    const auto lines = ThinkingLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines.front().first, 1);
    EXPECT_NE(r.out.find("--> Shortest mate found, stop searching\n"), std::string::npos) << r.out;
}

TEST_F(Root, MoveNowRequestSearchesOnlyTheFirstMove) {
    Setup(kStart);
    postThinking = 1;
    moveNowRequest = 1;
    const Result r = Run(10, 40);
    EXPECT_EQ(moveNowRequest, 0);
    const auto lines = ThinkingLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0], std::make_pair(1, 0));
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(IsLegal(r.move));
}

TEST_F(Root, SpentBudgetSearchesNothing) {
    Setup(kStart);
    postThinking = 1;
    timeBudget = 0;
    // The deadline is reached before the first iteration: nothing searched.
    const Result r = Run(10, 66);
    EXPECT_TRUE(ThinkingLines(r.out).empty()) << r.out;
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(IsLegal(r.move));
}

// A search cut at its hard deadline, wherever the cut falls in the
// iteration: a legal move, with the score and head of the last line shown.
TEST_F(Root, HardDeadlineCutsWithinAnIterationAndShowsTheMovePlayed) {
    const char* positions[] = {
        kStart,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R b KQ - 0 8",
        "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 w - - 0 40",
    };
    const int hardLimits[] = {0, 7, 30, 120};
    const std::regex thinking(R"re(^([ \d]\d) (-?\d+) \d+ \d+ +(\S+).*$)re");
    for (const char* fen : positions) {
        for (const int hard : hardLimits) {
            Setup(fen);
            ResetTable();
            postThinking = 1;
            timeBudget = 100000000;   // only the hard deadline can end it
            hardTimeLimit = hard;
            const double started = MonotonicSeconds();
            const Result r = Run(60, 0);
            const double seconds = MonotonicSeconds() - started;
            hardTimeLimit = NO_HARD_LIMIT;

            EXPECT_LT(seconds, hard / 1000.0 + 1.0) << fen << " cut at " << hard << " ms";
            ASSERT_TRUE(IsLegal(r.move)) << fen << " cut at " << hard << " ms";
            std::string lastScore, lastHead;
            for (const std::string& line : SplitLines(r.out)) {
                std::smatch m;
                if (std::regex_match(line, m, thinking)) {
                    lastScore = m[2];
                    lastHead = m[3];
                }
            }
            ASSERT_FALSE(lastScore.empty()) << r.out;
            EXPECT_EQ(std::stoi(lastScore), r.score) << fen << " cut at " << hard << " ms\n" << r.out;
            char text[8];
            FormatMoveText(r.move, GameTextContext(), text);
            std::string played(text);
            played.erase(0, played.find_first_not_of(' '));
            played.erase(played.find_last_not_of(' ') + 1);
            EXPECT_EQ(lastHead, played) << fen << " cut at " << hard << " ms\n" << r.out;
        }
    }
}

TEST_F(Root, BareKingCapsTheDepthForGood) {
    Setup("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    bareKing[BLACK] = 1;
    postThinking = 1;
    Run(1);
    EXPECT_EQ(depthCap, 10);
    bareKing[BLACK] = 0;
    const Result r = Run(14);
    EXPECT_EQ(depthCap, 10);
    const auto lines = ThinkingLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().first, 10) << r.out;
}

TEST_F(Root, AnalysisStopsWhenInputArrives) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], ".\nhint\n", 7), 7);
    FILE* stream = fdopen(fds[0], "r");
    ASSERT_NE(stream, nullptr);
    std::setvbuf(stream, nullptr, _IONBF, 0);   // as the engine's standard input
    ResetLineReader();
    inputStream = stream;
    Setup(kStart);
    // The driver's watch of its input, as the command loop installs it.
    searchPollHook = AnalysisInputWaits;
    analyzeMode = 1;
    postThinking = 1;
    timeBudget = 30000;   // bounds the test should the watch fail
    const double started = MonotonicSeconds();
    const Result r = Run(96);
    const double seconds = MonotonicSeconds() - started;
    searchPollHook = nullptr;
    inputStream = nullptr;
    ResetLineReader();
    std::fclose(stream);
    close(fds[1]);
    EXPECT_LT(seconds, 5.0);
    const auto lines = ThinkingLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;   // the first iteration ends, then the watch
    EXPECT_LT(r.score, 1000);
    EXPECT_GT(r.score, -1000);
    EXPECT_TRUE(IsLegal(r.move));
}

TEST_F(Root, StatisticsLines) {
    Setup(kStart);
    showHashStats = 1;
    postThinking = 0;
    const Result r = Run(3);
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(r.out))
        if (!line.empty()) lines.push_back(line);
    const std::regex expected[] = {
        std::regex(R"re(\[\d+ positions remaining in transposition table\])re"),
        std::regex(R"re(\d+ nodes \(int:\d+, leaf:\d+, quies:\d+\), \d+ n/s)re"),
        std::regex(R"re(\d+ filled \( ?\d+\.\d\d%\), \d+ reads, \d+ hits \( ?\d+\.\d\d%\) \d+ writes)re"),
        std::regex(R"re(\d+ collisions, \d+ expected)re"),
        std::regex(R"re(\d+ moves in \d+ times \( ?\d+\.\d\d\))re"),
    };
    ASSERT_EQ(lines.size(), std::size(expected)) << r.out;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], expected[i])) << lines[i];
}

TEST_F(Root, NodeLimitStopsCleanly) {
    // Stops land anywhere in the tree, capture searches included: every
    // list and path is released (checked on tear-down), the result stays a
    // real move and score, and only the leaves counted since the last
    // interior node run past the limit. The second position's first
    // iteration alone takes over 100,000 nodes, nearly all of them capture
    // search, which once ran on past any limit.
    const char* const positions[] = {
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "r3k2r/p1pp1bpq/bn2pnp1/3PN3/1p2P3/2N2Q1p/RPPBBPPQ/R3K2R w KQkq - 0 1",
    };
    for (const char* fen : positions) {
        for (uint32_t limit : {1u, 30u, 300u, 3000u, 30000u}) {
            Setup(fen);
            ResetTable();
            nodeLimit = limit;
            const Result r = Run(12);
            nodeLimit = 0xFFFFFFFFu;
            EXPECT_TRUE(IsLegal(r.move)) << fen << " " << limit;
            EXPECT_LT(r.score, 2000) << fen << " " << limit;
            EXPECT_GT(r.score, -2000) << fen << " " << limit;
            EXPECT_GE(nodeCount, limit) << fen << " " << limit;
            EXPECT_LT(nodeCount, limit + 100) << fen << " " << limit;
        }
    }
}

}  // namespace
