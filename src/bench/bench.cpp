/*
 * Runs one search per table entry, each from freshly reset state, and sums the nodes and seconds
 * into two closing lines. BenchMain validates the depth before any engine state is touched. Inside
 * a scope held by a Silence object it then resets, loads the position, applies the settings and
 * searches. Results leave through globals such as nodeCount, so they must be read before the next
 * pass resets them.
 */
#include "bench/bench.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "board/board.h"
#include "config/settings.h"
#include "eval/eval.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/search.h"

namespace {

// Used again for every position. A constant keeps the set-up independent of the clock, which
// HashKeySeed falls back on.
constexpr uint32_t kKeySeed = 20240607;
constexpr int kDefaultDepth = 6;
constexpr int kMaxDepth = 60;

struct BenchPosition {
    const char* name;
    const char* fen;
};

// The node total is summed over this table, so adding or altering an entry changes the signature.
const BenchPosition kPositions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"open game", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
    {"sicilian", "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5"},
    {"closed centre", "r1bq1rk1/ppp1npbp/3p2p1/4p3/3nPP2/2NP2P1/PPP1N1BP/R1BQ1RK1 w - - 1 9"},
    {"crowded middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"knight sacrifice", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1"},
    {"king hunt", "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1"},
    {"rook lift", "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1"},
    {"scotch", "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 1 7"},
    {"rook ending", "8/5pk1/6p1/8/8/6P1/r4PK1/1R6 w - - 0 1"},
    {"pawn race", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {"bishop and pawns", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1"},
    {"king and pawn", "8/8/8/4k3/8/8/4PK2/8 w - - 0 1"},
};

// The engine's own texts are dropped while the bench sets up and searches.
class Silence {
public:
    Silence() { InstallReportSink([](const char*, size_t) {}); }
    ~Silence() { InstallReportSink(nullptr); }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
};

// Accepts only a whole number: "12x" leaves end on the x and fails, and an empty text leaves end
// at its start. An overflowing number comes back from strtol as an extreme long, so the range test
// rejects it before the cast. On failure depth is untouched.
bool ParseDepth(const char* text, int& depth) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > kMaxDepth) return false;
    depth = static_cast<int>(value);
    return true;
}

}  // namespace

int BenchMain(int argc, char** argv, const char* usageName) {
    int depth = kDefaultDepth;
    if (argc > 2 || (argc == 2 && !ParseDepth(argv[1], depth))) {
        std::fprintf(stderr, "usage: %s [DEPTH]   (DEPTH 1..%d, default %d)\n", usageName, kMaxDepth,
                     kDefaultDepth);
        return 1;
    }

    uint64_t totalNodes = 0;
    double totalSeconds = 0.0;
    int index = 0;
    for (const BenchPosition& position : kPositions) {
        ++index;
        Move best{};
        int16_t score = 0;
        double seconds = 0.0;
        {
            // The inner scope makes the destructor run before the result line is printed, and also
            // on the early return.
            Silence quiet;
            ResetCoreState();
            RestoreSettingDefaults();
            ResetEvalState();
            ResetSearchState();
            SetUpTablesForTools(kKeySeed);
            if (!SetupFromFen(position.fen)) {
                std::fprintf(stderr, "bad position %d: %s\n", index, position.fen);
                return 1;
            }
            RequestTableBits(0);
            InitTableFromSettings();
            SetPostThinking(0);
            SetSearchAllowance(2000000000, hardTimeLimit);
            SetForceMode(0);
            // Depends on the position just loaded, and the census on the next line takes the side
            // chosen here, so these steps must stay in this order.
            SetEngineSide(sideToMove);
            MaterialCensus(engineSide);
            // The clock starts after the set-up, so the rate reflects searching alone.
            const double started = MonotonicSeconds();
            SearchRoot(depth, timeBudget, hardTimeLimit, best, score);
            seconds = MonotonicSeconds() - started;
        }
        char text[8] = "-------";
        // No real square is 0, so a zero origin means there is no move and the seven dashes stay.
        if (best.from != 0) {
            FormatMoveText(best, GameTextContext(), text);
            text[7] = '\0';
        }
        totalNodes += nodeCount;
        totalSeconds += seconds;
        std::printf("%2d %-20s best %s score %6d nodes %10lu time %7.3f s\n", index, position.name, text,
                    static_cast<int>(score), static_cast<unsigned long>(nodeCount), seconds);
    }
    ReleaseTranspositionTable();

    // Totals under a millisecond report 0, which also avoids dividing by zero; 500000 nodes in
    // 0.25 s give 2000000.
    const unsigned long rate =
        totalSeconds >= 0.001 ? static_cast<unsigned long>(static_cast<double>(totalNodes) / totalSeconds) : 0;
    std::printf("Nodes searched  : %llu\n", static_cast<unsigned long long>(totalNodes));
    std::printf("Nodes/second    : %lu\n", rate);
    return 0;
}
