#include "board/geometry.h"

void InitGeometry() {}
void InitPieceLetters() {}
void InitMoveCodeTables() {}
