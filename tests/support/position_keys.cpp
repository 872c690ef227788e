/*
 * XORs together the table keys of everything that makes up the position, reading the board and the
 * state stored for the current ply without changing either.
 */
#include "support/position_keys.h"

#include "board/keys.h"
#include "board/position.h"

uint64_t KeyFromScratch() {
    uint64_t key = 0;
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        // The index range also covers cells off the board, which are dropped before their contents
        // are read.
        if (!IsRealSquare(s) || board[s] == EMPTY) continue;
        key ^= GetHashTable(board[s])[s];
    }
    const uint8_t rights = castlingRights[ply];
    if (rights & CASTLE_WK) key ^= castlingHashTable[WHITE][0];
    if (rights & CASTLE_WQ) key ^= castlingHashTable[WHITE][1];
    if (rights & CASTLE_BK) key ^= castlingHashTable[BLACK][0];
    if (rights & CASTLE_BQ) key ^= castlingHashTable[BLACK][1];
    if (enPassantSquare[ply] != NO_EN_PASSANT) key ^= enPassantHashTable[FileOf(enPassantSquare[ply])];
    if (sideToMove == BLACK) key ^= movedHash;
    return key;
}
