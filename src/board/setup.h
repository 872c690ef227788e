// Setting up positions: the empty board, one piece, the start position,
// and a FEN reader for tests and tools.
#pragma once

#include "board/types.h"

void ResetBoard();
// Puts a piece on an empty real square. Refuses (returns false, changes
// nothing) a 17th piece of a colour, an occupied or off-board square, or a
// code without a kind bit (after printing the key-table message).
bool PlacePiece(PieceCode piece, Square square);
void SetupInitialPosition();
// The side to move of the current ply, with the key.
void SetSideToMove(Colour side);
// Grants one castling right (a CASTLE_* bit) at the current ply, with the
// key; the king and rook must stand on their squares.
void GrantCastlingRight(uint8_t right);

// Test and tool facility: sets up a FEN position (side to move, castling
// rights and en-passant square with their keys). Runs ResetBoard first.
// Returns false on malformed text (the board is then unspecified).
bool SetupFromFen(const char* fen);
