// The key of the position after a move, estimated without making it, and
// the cache fetch of that position's table entries. Inline: the capture
// search calls them for every capture in one burst, where a call per move
// measured markedly slower.
#pragma once

#include <cstdint>

#include "board/piece_tables.h"
#include "board/position.h"
#include "board/types.h"
#include "hash/keys.h"
#include "hash/transposition.h"

// That key: exact for quiet moves, captures and double pushes that change
// no castling right; the current key for a move from an empty or off-board
// square.
[[gnu::always_inline]] inline uint64_t KeyAfterEstimate(const Move& move) {
    const int from = move.from;
    const int to = move.to;
    if (from >= SQUARE_LIMIT || to >= SQUARE_LIMIT) return hashKey[ply];
    const uint64_t* moverKeys = board_detail::codeRows.keys[board[from]];
    if (moverKeys == nullptr) return hashKey[ply];
    uint64_t key = hashKey[ply] ^ moverKeys[from] ^ moverKeys[to] ^ movedHash;
    const uint64_t* victimKeys = board_detail::codeRows.keys[board[to]];
    if (victimKeys != nullptr) key ^= victimKeys[to];
    if (move.flags & MOVE_DOUBLE_PUSH) key ^= enPassantHashTable[from & 15];
    const Square ep = enPassantSquare[ply];
    if (ep != NO_EN_PASSANT) key ^= enPassantHashTable[ep & 15];
    return key;
}

// Starts fetching the table entries of the position after the move into the
// cache, long before the search gets there. The key is worked out the cheap
// way (castling rights, promotions and en-passant victims left aside), so
// for those moves the fetch may miss; it changes nothing but the cache.
[[gnu::always_inline]] inline void PrefetchAfter(const Move& move) {
    if (ttTable != nullptr) TtPrefetch(KeyAfterEstimate(move));
}

// Key rows of every code for the estimate: a code without a kind bit
// (empty, border) has a row of zeros, so that no code needs a test.
inline constexpr uint64_t kNoKeys[SQUARE_LIMIT] = {};
struct EstimateRows {
    const uint64_t* keys[256];
    constexpr EstimateRows() : keys() {
        for (int c = 0; c < 256; ++c) {
            const int kind = board_detail::KindSlotOf(c);
            keys[c] = kind < 0 ? kNoKeys : board_detail::keyTables[kind][c & 1];
        }
    }
};
inline constexpr EstimateRows estimateRows{};

// PrefetchAfter for the first n moves of a list, with the parts of the key
// that all of them share worked out once. A move with a square off the
// tables fetches nothing.
[[gnu::always_inline]] inline void PrefetchAfterEach(const Move* list, int n) {
    const TtEntry* const table = ttTable;
    if (table == nullptr) return;
    const uint32_t mask = ttPrefetchMask;
    uint64_t shared = hashKey[ply] ^ movedHash;
    const Square ep = enPassantSquare[ply];
    if (ep != NO_EN_PASSANT) shared ^= enPassantHashTable[ep & 15];
    for (int i = 0; i < n; ++i) {
        const unsigned from = list[i].from;
        const unsigned to = list[i].to;
        if (from >= SQUARE_LIMIT || to >= SQUARE_LIMIT) continue;
        const uint64_t* moverKeys = estimateRows.keys[board[from]];
        uint64_t key = shared ^ moverKeys[from] ^ moverKeys[to] ^ estimateRows.keys[board[to]][to];
        if (list[i].flags & MOVE_DOUBLE_PUSH) key ^= enPassantHashTable[from & 15];
        TtFetchPair(table, static_cast<uint32_t>(key) & mask);
    }
}
