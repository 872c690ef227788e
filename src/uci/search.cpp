#include "uci/search.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "board/board.h"
#include "config/settings.h"
#include "eval/eval.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/search.h"
#include "uci/loop.h"
#include "uci/position.h"
#include "uci/uci.h"

namespace {

constexpr int LARGEST_DEPTH = 127;      // the search takes a signed 8-bit depth
constexpr int32_t UNBOUNDED_BUDGET = INT32_MAX;   // ms: until "stop"

constexpr int64_t ABSENT = INT64_MIN;   // a parameter not given

struct GoParameters {
    int64_t time[2] = {ABSENT, ABSENT};   // [colour], milliseconds
    int64_t increment[2] = {0, 0};
    int64_t movesToGo = ABSENT;
    int64_t moveTime = ABSENT;
    int64_t depth = ABSENT;
    int64_t nodes = ABSENT;
    int64_t mate = ABSENT;
    int64_t perft = ABSENT;
    bool infinite = false;
    bool ponder = false;
};

// The search in progress.
FILE* watchedStream = nullptr;
bool stopRequested = false;
bool quitRequested = false;
bool waitForStop = false;   // infinite or ponder: "bestmove" only after "stop"
bool pondering = false;
int32_t ponderBudget = 0;   // the limits "ponderhit" puts in force
int32_t ponderHardLimit = NO_HARD_LIMIT;

bool WordNumber(const std::string& word, int64_t& value) { return ParseInteger(word.c_str(), value); }

bool ParseGo(const char* arguments, GoParameters& go) {
    const std::vector<std::string> words = SplitWords(arguments);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        int64_t* target = nullptr;
        if (word == "wtime") target = &go.time[WHITE];
        else if (word == "btime") target = &go.time[BLACK];
        else if (word == "winc") target = &go.increment[WHITE];
        else if (word == "binc") target = &go.increment[BLACK];
        else if (word == "movestogo") target = &go.movesToGo;
        else if (word == "movetime") target = &go.moveTime;
        else if (word == "depth") target = &go.depth;
        else if (word == "nodes") target = &go.nodes;
        else if (word == "mate") target = &go.mate;
        else if (word == "perft") target = &go.perft;
        else if (word == "infinite") go.infinite = true;
        else if (word == "ponder") go.ponder = true;
        else if (word == "searchmoves") {
            UciSend("info string go: searchmoves is not supported; all moves are searched");
            while (i + 1 < words.size() && words[i + 1].size() >= 4 && words[i + 1].size() <= 5 &&
                   words[i + 1][0] >= 'a' && words[i + 1][0] <= 'h')
                ++i;
        } else {
            UciSend("info string go: unknown parameter '%.64s' ignored", word.c_str());
        }
        if (target == nullptr) continue;
        int64_t value = 0;
        if (i + 1 >= words.size() || !WordNumber(words[i + 1], value)) {
            UciSend("info string go: %s needs a number; ignored", word.c_str());
            continue;
        }
        ++i;
        *target = value;
    }
    return true;
}

int32_t Clamp32(int64_t value, int64_t low, int64_t high) {
    return static_cast<int32_t>(value < low ? low : value > high ? high : value);
}

// The driver's limits for the search from the parameters; returns the
// depth limit.
int SetLimits(const GoParameters& go) {
    ClearFixedMoveTime();
    int depth = DEFAULT_DEPTH_CAP;
    const bool clock = go.time[sideToMove] != ABSENT;
    if (go.moveTime != ABSENT) {
        // A fixed time per move, less the interface's overhead, with the
        // hard stop at the same time.
        const int32_t allowance = FixedTimeAllowance(Clamp32(go.moveTime, 0, INT32_MAX));
        SetSearchAllowance(allowance, allowance);
    } else if (clock) {
        // The side's clock, its increment and the moves to the control.
        GoClockCommand(go.time[sideToMove], go.increment[sideToMove], go.movesToGo == ABSENT ? 0 : go.movesToGo);
    } else if (go.depth != ABSENT) {
        SdCommand(Clamp32(go.depth, 1, LARGEST_DEPTH));
    } else {
        // Nodes alone, infinite, ponder, or nothing at all: until "stop"
        // (or the node count).
        SetSearchAllowance(UNBOUNDED_BUDGET, NO_HARD_LIMIT);
    }
    if (go.depth != ABSENT) depth = Clamp32(go.depth, 1, LARGEST_DEPTH);
    if (go.mate != ABSENT) {
        // A mate in N moves lies within 2N - 1 plies.
        const int plies = Clamp32(go.mate > INT32_MAX ? INT32_MAX : go.mate * 2 - 1, 1, LARGEST_DEPTH);
        if (go.depth == ABSENT || plies < depth) depth = plies;
    }
    SetMaxSearchDepth(depth);
    // A node count can only lower the standing node budget (normally none).
    if (go.nodes != ABSENT) {
        const uint32_t nodes = static_cast<uint32_t>(Clamp32(go.nodes, 1, INT32_MAX));
        if (nodes < nodeLimit) SetNodeLimit(nodes);
    }

    const bool bounded =
        go.moveTime != ABSENT || clock || go.depth != ABSENT || go.nodes != ABSENT || go.mate != ABSENT;
    waitForStop = go.infinite || go.ponder || !bounded;
    pondering = go.ponder;
    if (go.ponder) {
        // The clock limits wait for "ponderhit"; until then the search runs
        // as an infinite one.
        ponderBudget = timeBudget;
        ponderHardLimit = hardTimeLimit;
        SetSearchAllowance(UNBOUNDED_BUDGET, NO_HARD_LIMIT);
    }
    if (go.infinite) {
        SetSearchAllowance(UNBOUNDED_BUDGET, NO_HARD_LIMIT);
    }
    if (uciDebug) {
        UciSend("info string go: allowance %d ms, hard limit %s%s, depth %d, nodes %s", static_cast<int>(timeBudget),
                hardTimeLimit == NO_HARD_LIMIT ? "none" : std::to_string(hardTimeLimit).c_str(),
                hardTimeLimit == NO_HARD_LIMIT ? "" : " ms", depth,
                nodeLimit == 0xFFFFFFFFu ? "no limit" : std::to_string(nodeLimit).c_str());
    }
    return depth;
}

void PonderHit() {
    if (!pondering) return;
    pondering = false;
    waitForStop = false;
    SetDeadlinesFromNow(ponderBudget, ponderHardLimit);
}

// Handles a line that came during a search; true when it ends the search.
bool LineDuringSearch(UciLineStatus status, const char* line) {
    if (status == UciLineStatus::End) {
        uciInputEnded = true;
        return true;
    }
    if (status != UciLineStatus::Line) {
        UciSend(status == UciLineStatus::TooLong ? "info string line too long, ignored"
                                                 : "info string line with a NUL byte, ignored");
        return false;
    }
    char word[32];
    if (ReadWord(line, word, sizeof word) == nullptr) return false;
    if (std::strcmp(word, "isready") == 0) {
        UciSend("readyok");
        return false;
    }
    if (std::strcmp(word, "ponderhit") == 0) {
        PonderHit();
        return false;
    }
    if (std::strcmp(word, "debug") == 0) {
        UciRunCommand(line, watchedStream);
        return false;
    }
    if (std::strcmp(word, "stop") == 0) return true;
    if (std::strcmp(word, "quit") == 0) {
        quitRequested = true;
        return true;
    }
    // Anything else ends the search and waits for its answer.
    std::memcpy(uciDeferredLine, line, std::strlen(line) + 1);
    uciLineDeferred = true;
    return true;
}

// The search's poll: the lines that have arrived meanwhile.
bool PollDuringSearch() {
    if (stopRequested) return true;
    char line[UCI_LINE_SIZE];
    UciLineStatus status;
    while (UciPollLine(watchedStream, line, status)) {
        if (LineDuringSearch(status, line)) {
            stopRequested = true;
            return true;
        }
    }
    // After "ponderhit" the ordinary clock applies within the iteration too.
    return false;
}

void WaitForStop() {
    char line[UCI_LINE_SIZE];
    while (!stopRequested) {
        if (!waitForStop) return;
        const UciLineStatus status = UciReadLine(watchedStream, line);
        if (LineDuringSearch(status, line)) stopRequested = true;
    }
}

// What the last info line showed: a line is added when the search's answer
// is another move or score.
int shownDepth = 0;
int shownScore = 0;
Move shownMove{};

// The info line of the best root move (rootPaths[0]) with its line.
void InfoLine(int depth, int score) {
    std::string pv;
    int shown = 0;
    for (const PvNode* node = rootPaths[0]; node != nullptr && node->move.from != 0 && shown < 128;
         node = node->next, ++shown) {
        char text[6];
        FormatCoordinateMove(node->move, text);
        pv += ' ';
        pv += text;
    }
    const double seconds = MonotonicSeconds() - searchStartTime;
    const long long milliseconds = static_cast<long long>(seconds * 1000.0);
    const unsigned long long nodes = nodeCount;
    const unsigned long long rate = seconds >= 0.001 ? static_cast<unsigned long long>(nodes / seconds) : 0;
    const int reached = static_cast<int>(deepestPly) - static_cast<int>(startPly);
    UciSend("info depth %d seldepth %d score %s time %lld nodes %llu nps %llu hashfull %d pv%s", depth,
            reached > depth ? reached : depth, UciScoreText(score, pawn_value).c_str(), milliseconds, nodes, rate,
            TtHashfull(), pv.c_str());
    shownDepth = depth;
    shownScore = score;
    shownMove = rootPaths[0] != nullptr ? rootPaths[0]->move : Move{};
}

// After each iteration: when a later root move took the lead (or the score
// changed) since the last line, a line for the move the search now plays.
void InfoAfterIteration(int depth, int score) {
    if (rootPaths[0] == nullptr) return;
    if (depth == shownDepth && score == shownScore && SameMove(rootPaths[0]->move, shownMove)) return;
    InfoLine(depth, score);
}

// The endgame notice of the move cycle, then the census the search needs.
void PrepareSearch() {
    NoteEndgame();
    MaterialCensus(sideToMove);
}

void SendDivided(const Move& move, uint64_t leaves) {
    char text[6];
    FormatCoordinateMove(move, text);
    UciSend("%s: %llu", text, static_cast<unsigned long long>(leaves));
}

}  // namespace

std::string UciScoreText(int score, int32_t pawnValue) {
    if (score >= MATE_BOUND) return "mate " + std::to_string((MATE_SCORE - score + 1) / 2);
    if (score <= -MATE_BOUND) return "mate -" + std::to_string((MATE_SCORE + score + 1) / 2);
    // A pawn value of 0 or less has no unit to give: the score as it is.
    const int64_t unit = pawnValue > 0 ? pawnValue : 100;
    return "cp " + std::to_string(static_cast<int64_t>(score) * 100 / unit);
}

void UciPerft(int depth) {
    const uint64_t total = PerftDivide(depth, SendDivided);
    UciSend("%s", "");
    UciSend("Nodes searched: %llu", static_cast<unsigned long long>(total));
}

void UciGoCommand(const char* arguments, FILE* stream) {
    UciInitialiseOnce();
    GoParameters go;
    ParseGo(arguments, go);

    if (go.perft != ABSENT) {
        if (go.perft < 1) {
            UciSend("info string go perft: the depth must be at least 1");
            return;
        }
        if (go.perft > uciLargestPerftDepth) {
            UciSend("info string go perft: depth %lld lowered to %d", static_cast<long long>(go.perft),
                    uciLargestPerftDepth);
            go.perft = uciLargestPerftDepth;
        }
        UciPerft(static_cast<int>(go.perft));
        return;
    }

    watchedStream = stream;
    stopRequested = false;
    quitRequested = false;
    uciLineDeferred = false;

    Move legal[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(legal);
    if (count == 0) {
        const bool mated = IsAttacked(kingSquare[sideToMove], Opponent(sideToMove)) != 0;
        UciSend("info string no legal move: %s", mated ? "checkmate" : "stalemate");
        UciSend("bestmove 0000");
        return;
    }

    const uint32_t savedNodeLimit = nodeLimit;
    const int depth = SetLimits(go);
    // The search's texts and the census are those of the side to move.
    SetEngineSide(sideToMove);
    PrepareSearch();
    SetMoveNowRequest(0);
    InstallSearchHooks(PollDuringSearch, InfoLine, InfoAfterIteration);
    shownDepth = 0;
    Move best{};
    SearchRoot(depth, timeBudget, hardTimeLimit, best, rootScore);
    InstallSearchHooks(nullptr, nullptr, nullptr);
    SetNodeLimit(savedNodeLimit);

    // The root always returns one of its moves; should it not, any legal
    // move is better than none.
    if (best.from == 0) best = legal[0];
    if (!uciInputEnded && !quitRequested && !uciLineDeferred) WaitForStop();
    pondering = false;

    char text[6];
    FormatCoordinateMove(best, text);
    UciSend("bestmove %s", text);
    if (quitRequested) UciQuit();
}
