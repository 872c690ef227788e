#include "eval/evaluate.h"

int Evaluate(int, int, uint8_t, uint32_t) { return 0; }
bool HasLegalMove() { return false; }
