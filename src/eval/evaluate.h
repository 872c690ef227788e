// Static evaluation: the legal-move test and the material and positional
// score.
#pragma once

// Whether the side to move has a legal move; AnalyseChecks must have run.
bool HasLegalMove();
// Material plus piece-square sums of the side to move minus the opponent's,
// as a 16-bit value, kept below the mate range (so that material is never
// read as a mate).
int StaticScore();
