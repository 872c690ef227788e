// Hash key of the current position computed without the incremental
// updates, to check them against.
#pragma once

#include <cstdint>

// Key of the current position composed from scratch by the key rules:
// piece keys of every occupied square, castling keys of the rights held,
// the en-passant file key when a capture square is set, and the
// side-to-move key exactly when black is to move.
uint64_t KeyFromScratch();
