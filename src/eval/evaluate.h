// Static evaluation with its legal-move test.
#pragma once

#include <cstdint>

int Evaluate(int entryDepth, int entryScore, uint8_t entryFlag, uint32_t entryNodes);
// Evaluate after its check analysis and legal-move test, given the test's
// answer (a caller that lists the moves anyway knows it).
int EvaluateGiven(bool canMove, int entryDepth, int entryScore, uint8_t entryFlag, uint32_t entryNodes);
// Whether the side to move has a legal move; AnalyseChecks must have run.
bool HasLegalMove();
