// Zobrist key tables, their 48-bit generator and the uniqueness check.
#pragma once

#include <cstdint>

#include "board/types.h"

inline uint64_t pawnHashTable[2][SQUARE_LIMIT];
inline uint64_t knightHashTable[2][SQUARE_LIMIT];
inline uint64_t bishopHashTable[2][SQUARE_LIMIT];
inline uint64_t rookHashTable[2][SQUARE_LIMIT];
inline uint64_t queenHashTable[2][SQUARE_LIMIT];
inline uint64_t kingHashTable[2][SQUARE_LIMIT];
inline uint64_t enPassantHashTable[9];         // files 1..8
// The en-passant key of each enPassantSquare value: the key of the square's
// file, 0 for NO_EN_PASSANT, so that a ply's key needs no test of whether
// it has an en-passant square. Filled with the tables.
inline uint64_t enPassantSquareKey[SQUARE_LIMIT];
inline uint64_t castlingHashTable[2][2];       // [colour][0 king side, 1 queen side]
inline uint64_t movedHash = 0;

// The piece tables by kind slot (KindSlotOf): pawn, knight, bishop, rook,
// queen, king.
inline constexpr uint64_t (*keyTables[6])[SQUARE_LIMIT] = {
    pawnHashTable, knightHashTable, bishopHashTable, rookHashTable, queenHashTable, kingHashTable,
};

// 48-bit linear congruential generator (same sequence as the POSIX 48-bit functions).
void SeedRandom48(uint32_t seed);
double NextRandom48();

// The engine's seed: VELMORO_SEED when it holds an integer, else the clock.
uint32_t HashKeySeed();
// Fills the tables from HashKeySeed.
void GenerateHashKeys();
// Fills the tables from an explicit seed (tests, tools).
void GenerateHashKeysWithSeed(uint32_t seed);
// Reports, in the fixed check order, every key that is zero or whose value
// occurs more than once; true when none does.
bool CheckHashKeysUnique();

// Keys of a code without a kind bit: all zero.
inline constexpr uint64_t zeroKeys[SQUARE_LIMIT] = {};
// Key table of a piece's kind and colour: [square]. A code without a kind
// bit prints its message and yields zeroKeys.
const uint64_t* GetHashTable(PieceCode piece);
