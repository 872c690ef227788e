/*
 * Every piece code gets pawnHashTable[0]; seeding, generating and checking leave all state
 * unchanged.
 */
#include "hash/keys.h"

void SeedRandom48(uint32_t) {}
double NextRandom48() { return 0.0; }
void GenerateHashKeys() {}
void GenerateHashKeysWithSeed(uint32_t) {}
void CheckHashKeysUnique() {}
const uint64_t* GetHashTable(PieceCode) { return pawnHashTable[0]; }
