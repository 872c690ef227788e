// The capture search's value of a position before its captures: the mate
// or stalemate score, -INF_SCORE in check (every evasion is then searched),
// else the static score bounded by the table's entry for the position.
#pragma once

#include <cstdint>

struct TtBound;

// The entry is given as found by the caller's probe (entryDepth -1: none),
// or entryDepth -2 to have it probed here.
int Evaluate(int entryDepth, int entryScore, uint8_t entryFlag, uint32_t entryNodes);
// Evaluate after its check analysis and legal-move test, given the test's
// answer (a caller that lists the moves anyway knows it) and the entry as
// found by the caller's probe (depth -1: none), or nullptr to have it
// probed here.
int EvaluateGiven(bool canMove, const TtBound* entry);
