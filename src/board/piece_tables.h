// Internal helpers of the board code: piece-code tests and direct access to
// the key and evaluation tables of a piece's kind, without the bit-test
// chain of GetHashTable / GetEvalTable on the hot path.
#pragma once

#include <cstdint>

#include "board/keys.h"
#include "board/position.h"
#include "board/sum_tables.h"
#include "board/types.h"

namespace board_detail {

// True for the twelve codes of real pieces.
constexpr bool IsPieceCode(int code) {
    if (code < 0 || code > 255) return false;
    const int kind = code & 126;
    return kind != 0 && (kind & (kind - 1)) == 0 && (code & BORDER) == 0;
}

// A cell holding a piece of the colour (neither EMPTY nor BORDER).
inline bool IsPieceOf(PieceCode content, Colour colour) {
    return content != EMPTY && (content & (BORDER | 1)) == colour;
}

// Rows of the key and evaluation tables for every code (null for a code
// without a kind bit), so that a piece's row is one load.
struct CodeRows {
    const uint64_t* keys[256];
    const int16_t* eval[256];
    constexpr CodeRows() : keys(), eval() {
        for (int c = 0; c < 256; ++c) {
            const int k = KindSlotOf(c);
            keys[c] = k < 0 ? nullptr : keyTables[k][c & 1];
            eval[c] = k < 0 ? nullptr : evalTable[k][c & 1];
        }
    }
};
inline constexpr CodeRows codeRows{};

// Key table of a piece; codes without a kind bit go through GetHashTable,
// which reports them and yields zero keys.
inline const uint64_t* KeysOf(PieceCode piece) {
    const uint64_t* row = codeRows.keys[piece];
    if (row == nullptr) [[unlikely]] return GetHashTable(piece);
    return row;
}

// Evaluation table of a piece, with the same fallback through GetEvalTable.
inline const int16_t* EvalOf(PieceCode piece) {
    const int16_t* row = codeRows.eval[piece];
    if (row == nullptr) [[unlikely]] return GetEvalTable(piece);
    return row;
}

inline int ValueOf(PieceCode piece) { return pieceValue[piece & 127]; }

}  // namespace board_detail
