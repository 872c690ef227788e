#include "eval/values.h"

int BuiltinTableValue(BuiltinTable, Colour, int, int) { return 0; }
void SetPieceValues() {}
void ScalePieceSquareTables() {}
void BuildEvalTables() {}
void ComputePieceSquareSums() {}
const int16_t* GetEvalTable(PieceCode) { return evalTable[0][0]; }
