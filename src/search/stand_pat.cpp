#include "search/stand_pat.h"

#include "board/board.h"
#include "eval/eval.h"
#include "hash/transposition.h"
#include "search/search_state.h"

int Evaluate(int entryDepth, int entryScore, uint8_t entryFlag, uint32_t entryNodes) {
    // The table is probed after the legal-move test, which changes nothing
    // the probe reads, so that the entry's cache line has had time to come
    // in (make fetches it).
    AnalyseChecks();
    const bool canMove = HasLegalMove();
    if (entryDepth == -2) return EvaluateGiven(canMove, nullptr);
    TtBound entry;
    entry.depth = entryDepth;
    entry.score = entryScore;
    entry.flag = entryFlag;
    entry.nodes = entryNodes;
    return EvaluateGiven(canMove, &entry);
}

namespace {

// The value when no table entry bounds it.
inline int ValueWithoutEntry(bool canMove) {
    if (!canMove) {
        return checkCount > 0 ? (static_cast<int>(ply) - static_cast<int>(startPly)) - MATE_SCORE : 0;
    }
    if (checkCount > 0) return -INF_SCORE;
    return StaticScore();
}

// The value bounded by an entry (rare in the capture search: out of line;
// the bound passed in two registers).
[[gnu::noinline]] int ValueWithEntry(bool canMove, TtBound entry) {
    if (!canMove || checkCount > 0) return ValueWithoutEntry(canMove);
    int score = StaticScore();
    if (keepMethod == KEEP_BIGALL) {
        virtualNodeCount += entry.nodes;
        nodeCount += entry.nodes;
    }
    const int bound = static_cast<int16_t>(entry.score);
    switch (entry.flag) {
        case TT_EXACT: score = bound; break;
        case TT_UPPER: if (bound < score) score = bound; break;
        case TT_LOWER: if (bound > score) score = bound; break;
        default: break;
    }
    return score;
}

}  // namespace

int EvaluateGiven(bool canMove, const TtBound* entry) {
    if (entry == nullptr) {
        // A miss (nearly every probe here) goes straight to the plain value.
        const TtBound found = TtProbeScore(startPly);
        if (found.depth < 0) return ValueWithoutEntry(canMove);
        return ValueWithEntry(canMove, found);
    }
    if (entry->depth == -1) return ValueWithoutEntry(canMove);
    return ValueWithEntry(canMove, *entry);
}
