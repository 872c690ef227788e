/*
 * Adds up each side's positional sum from its piece list, one table lookup per listed piece.
 * ComputePieceSquareSums overwrites both sums from scratch, so the piece lists and the evaluation
 * tables have to be filled before it runs.
 */
#include "board/sum_tables.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "board/position.h"

namespace {

// Evaluation table rows handed out for a code without a kind bit.
const int16_t zeroTable[SQUARE_LIMIT] = {};

int16_t SumOfList(Colour colour) {
    int16_t sum = 0;
    int count = pieceCount[colour];
    if (count > 16) count = 16;
    for (int i = 0; i < count; ++i) {
        const PieceListEntry& entry = pieceList[colour][i];
        // Index 153 or above would read past the table, so such an entry is looked up at 0
        // instead.
        const int square = entry.square < SQUARE_LIMIT ? entry.square : 0;
        sum = static_cast<int16_t>(sum + GetEvalTable(entry.piece)[square]);
    }
    return sum;
}

}  // namespace

void ComputePieceSquareSums() {
    pieceSquareSum[WHITE] = SumOfList(WHITE);
    Say("\n");
    pieceSquareSum[BLACK] = SumOfList(BLACK);
}

const int16_t* GetEvalTable(PieceCode piece) {
    const int colour = piece & 1;
    // Kind bits are tested from pawn upwards, so a code with several takes the lowest.
    if (piece & PAWN) return evalTable[0][colour];
    if (piece & KNIGHT) return evalTable[1][colour];
    if (piece & BISHOP) return evalTable[2][colour];
    if (piece & ROOK) return evalTable[3][colour];
    if (piece & QUEEN) return evalTable[4][colour];
    if (piece & KING) return evalTable[5][colour];
    Say("ERROR: wrong piece %d in GetEvalTable\n", static_cast<int>(piece));
    return zeroTable;
}

void ClearPieceValues() { std::memset(pieceValue, 0, sizeof pieceValue); }

void ClearEvalTables() { std::memset(evalTable, 0, sizeof evalTable); }
