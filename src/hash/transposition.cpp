#include "hash/transposition.h"

void InitTranspositionTable() {}
bool TtProbe(TtResult&) { return false; }
void TtStore(uint8_t, int, int, const Move&, uint32_t) {}
bool TtMovePlausible(const Move&) { return false; }
bool TtMoveLegal(const Move&) { return false; }
void TtClearOldEntries(int) {}
uint32_t TtFilledCount() { return 0; }
double TtFillPercent() { return 0.0; }
uint32_t TtExpectedCollisions(uint32_t) { return 0; }
void ReleaseTranspositionTable() {}
