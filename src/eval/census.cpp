#include "eval/census.h"

void MaterialCensus() {}
void ResetEvalStateForTests() {}
