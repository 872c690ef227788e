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
    return EvaluateGiven(HasLegalMove(), entryDepth, entryScore, entryFlag, entryNodes);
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

}  // namespace

int EvaluateGiven(bool canMove, int entryDepth, int entryScore, uint8_t entryFlag, uint32_t entryNodes) {
    if (entryDepth == -2) {
        // A miss (nearly every probe here) goes straight to the plain value.
        const TtResult found = TtProbeScore(startPly);
        if (found.depth == -1) return ValueWithoutEntry(canMove);
        entryDepth = found.depth;
        entryScore = found.score;
        entryFlag = found.flag;
        entryNodes = found.nodes;
    }
    if (entryDepth == -1 || !canMove || checkCount > 0) return ValueWithoutEntry(canMove);

    int score = StaticScore();
    if (keepMethod == KEEP_BIGALL) {
        virtualNodeCount += entryNodes;
        nodeCount += entryNodes;
    }
    const int bound = static_cast<int16_t>(entryScore);
    switch (entryFlag) {
        case TT_EXACT: score = bound; break;
        case TT_UPPER: if (bound < score) score = bound; break;
        case TT_LOWER: if (bound > score) score = bound; break;
        default: break;
    }
    return score;
}
