// The key of the position after a move, estimated without making it, and
// the cache fetch of that position's table entries. Inline: the capture
// search calls them for every capture in one burst, where a call per move
// measured markedly slower.
#pragma once

#include <cstdint>

#include "board/keys.h"
#include "board/piece_tables.h"
#include "board/position.h"
#include "board/types.h"
#include "hash/transposition.h"

// Key rows of every code for the estimate: a code without a kind bit
// (empty, border) reads zeroKeys, so that no code needs a test.
struct EstimateRows {
    const uint64_t* keys[256];
    constexpr EstimateRows() : keys() {
        for (int c = 0; c < 256; ++c) {
            const int kind = board_detail::KindSlotOf(c);
            keys[c] = kind < 0 ? zeroKeys : board_detail::keyTables[kind][c & 1];
        }
    }
};
inline constexpr EstimateRows estimateRows{};

// The part of the estimate every move of the position shares: the current
// key, the side to move and the en-passant square going.
inline uint64_t SharedKeyAfter() {
    uint64_t shared = hashKey[ply] ^ movedHash;
    const Square ep = enPassantSquare[ply];
    if (ep != NO_EN_PASSANT) shared ^= enPassantHashTable[ep & 15];
    return shared;
}

// The estimate from that part, for squares on the tables.
[[gnu::always_inline]] inline uint64_t KeyAfterFrom(uint64_t shared, const Move& move) {
    const unsigned from = move.from;
    const unsigned to = move.to;
    const uint64_t* moverKeys = estimateRows.keys[board[from]];
    uint64_t key = shared ^ moverKeys[from] ^ moverKeys[to] ^ estimateRows.keys[board[to]][to];
    if (move.flags & MOVE_DOUBLE_PUSH) key ^= enPassantHashTable[from & 15];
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

// Starts fetching the table entries of the position after the move into the
// cache, long before the search gets there. The key is worked out the cheap
// way (castling rights, promotions and en-passant victims left aside), so
// for those moves the fetch may miss; it changes nothing but the cache.
[[gnu::always_inline]] inline void PrefetchAfter(const Move& move) {
    if (ttTable != nullptr) TtPrefetch(KeyAfterEstimate(move));
}

// PrefetchAfter for the first n moves of a list, with the shared part of
// the key worked out once. A move with a square off the tables fetches
// nothing.
[[gnu::always_inline]] inline void PrefetchAfterEach(const Move* list, int n) {
    const TtEntry* const table = ttTable;
    if (table == nullptr) return;
    const uint32_t mask = ttPrefetchMask;
    const uint64_t shared = SharedKeyAfter();
    for (int i = 0; i < n; ++i) {
        if (list[i].from >= SQUARE_LIMIT || list[i].to >= SQUARE_LIMIT) continue;
        TtFetchPair(table, static_cast<uint32_t>(KeyAfterFrom(shared, list[i])) & mask);
    }
}
