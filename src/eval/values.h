// Piece values, the built-in piece-square tables, their scaling and the
// per-search evaluation tables (kept by board/sum_tables.h, which make and
// unmake add up).
#pragma once

#include <cstdint>

#include "board/board.h"

// Game phase as the move cycle tells it (never reset by "new"): the
// endgame reached, and a queen-side castling of the engine's colour entered
// (the long-castling pawn table). Values and tables follow them.
inline int32_t endgameReached = 0;
inline int32_t longCastlingFlag = 0;
inline void MarkEndgameReached() { endgameReached = 1; }
inline void MarkLongCastling() { longCastlingFlag = 1; }

// Bonus flags written by the material census.
inline int32_t bishopBonus = 1;
inline int32_t bishopBonusDouble = 0;
inline int32_t rookBonus = 0;

// Working copies of the fourteen built-in tables, [colour][square] where a
// table has two colours. Filled by ScalePieceSquareTables.
inline int16_t workPawnTable[2][SQUARE_LIMIT];
inline int16_t workPawnTableLong[2][SQUARE_LIMIT];
inline int16_t workPawnTableEnd[2][SQUARE_LIMIT];
inline int16_t workKnightTable[SQUARE_LIMIT];
inline int16_t workBishopTable[2][SQUARE_LIMIT];
inline int16_t workRookTable[2][SQUARE_LIMIT];
inline int16_t workQueenTable[2][SQUARE_LIMIT];
inline int16_t workKingTable[SQUARE_LIMIT];

// Built-in value of a table at (file 1..8, rank 1..8), for tests.
enum class BuiltinTable { Pawn, PawnLong, PawnEnd, Knight, Bishop, Rook, Queen, King };
int BuiltinTableValue(BuiltinTable table, Colour colour, int file, int rank);

void SetPieceValues();
// The working tables zeroed, as at the start of the process.
void ClearWorkTables();
// The working tables from the built-in ones, scaled for the side the engine
// plays.
void ScalePieceSquareTables(Colour engineSide);
void BuildEvalTables();
