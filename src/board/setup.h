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

// The one FEN reader: sets up the position of a FEN (board, side to move,
// castling rights and en-passant square with their keys; the two move
// counters may be left off, and are checked but not used), after
// ResetBoard. Returns nullptr, or the fault that made it refuse the text
// (valid until the next call; the board is then unspecified). Whether the
// position can be played (kings, pawns, checks) is the game's question.
const char* ReadFen(const char* fen);
// The same, true when the FEN was read.
bool SetupFromFen(const char* fen);
