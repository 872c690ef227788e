// The key of the position after a move, estimated without making it (the
// table fetches that position's entries by it). Inline: the capture search
// works it out for every capture in one burst, where a call per move
// measured markedly slower.
#pragma once

#include <cstdint>

#include "board/keys.h"
#include "board/piece_tables.h"
#include "board/position.h"
#include "board/types.h"

// Key rows of every code for the estimate: a code without a kind bit
// (empty, border) reads zeroKeys, so that no code needs a test.
struct EstimateRows {
    const uint64_t* keys[256];
    constexpr EstimateRows() : keys() {
        for (int c = 0; c < 256; ++c) {
            const int kind = KindSlotOf(c);
            keys[c] = kind < 0 ? zeroKeys : keyTables[kind][c & 1];
        }
    }
};
inline constexpr EstimateRows estimateRows{};

// The part of the estimate every move of the position shares: the current
// key, the side to move and the en-passant square going.
inline uint64_t SharedKeyAfter() {
    return hashKey[ply] ^ movedHash ^ enPassantSquareKey[enPassantSquare[ply]];
}

// The estimate's part that moves the pieces, from the shared part, for
// squares on the tables: the mover off its square and onto the target,
// whatever stood there taken off. Exact for a capture that changes no
// castling right.
[[gnu::always_inline]] inline uint64_t PieceKeyAfterFrom(uint64_t shared, const Move& move) {
    const unsigned from = move.from;
    const unsigned to = move.to;
    const uint64_t* moverKeys = estimateRows.keys[board[from]];
    return shared ^ moverKeys[from] ^ moverKeys[to] ^ estimateRows.keys[board[to]][to];
}

// The estimate from that part, for squares on the tables: a double push
// also sets its en-passant square.
[[gnu::always_inline]] inline uint64_t KeyAfterFrom(uint64_t shared, const Move& move) {
    uint64_t key = PieceKeyAfterFrom(shared, move);
    if (move.flags & MOVE_DOUBLE_PUSH) key ^= enPassantHashTable[move.from & 15];
    return key;
}

// That key: exact for quiet moves, captures and double pushes that change
// no castling right; the current key for a move from an empty or off-board
// square.
[[gnu::always_inline]] inline uint64_t KeyAfterEstimate(const Move& move) {
    if (move.from >= SQUARE_LIMIT || move.to >= SQUARE_LIMIT) return hashKey[ply];
    if (board_detail::codeRows.keys[board[move.from]] == nullptr) return hashKey[ply];
    return KeyAfterFrom(SharedKeyAfter(), move);
}
