// What the running sums material and pieceSquareSum are made of: the piece
// values, the evaluation tables and the exchange bonus. Board keeps them
// because make and unmake add them up; eval fills them (SetPieceValues,
// BuildEvalTables, MaterialCensus).
#pragma once

#include <cstdint>

#include "board/types.h"

inline uint16_t pieceValue[128];

// [kind index 0 pawn .. 5 king][colour][square]
inline int16_t evalTable[6][2][SQUARE_LIMIT];

// Taken off the loser's positional sum with every capture.
inline int32_t exchangeBonus = 1;

// The evaluation fills these at every search start (and the census sets
// the bonus): board keeps them because make and unmake add them up.
inline void SetPieceValue(PieceCode kind, uint16_t value) {
    pieceValue[kind | WHITE] = value;
    pieceValue[kind & ~WHITE] = value;
}
inline void SetEvalTableEntry(int kindIndex, Colour colour, Square square, int16_t value) {
    evalTable[kindIndex][colour][square] = value;
}
void ClearPieceValues();
void ClearEvalTables();
inline void SetExchangeBonus(int32_t bonus) { exchangeBonus = bonus; }

// Evaluation table of a piece's kind and colour: [square]. A code without a
// kind bit prints its message and yields a table of zeros.
const int16_t* GetEvalTable(PieceCode piece);

// Works out both pieceSquareSum values from the piece lists.
void ComputePieceSquareSums();
