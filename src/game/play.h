// The game's rules that both front ends apply before a search.
#pragma once

// Why the position cannot be played and searched, or nullptr when it can:
// one king per colour, the side not to move not in check, no pawn on the
// first or last rank, at most two checkers.
const char* PlayabilityFault();

// The endgame notice: once both sides' material is down to 5000, the
// endgame is reached (for the rest of the game) and remarked on.
void NoteEndgame();
