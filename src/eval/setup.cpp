/*
 * Runs the set-up steps in a fixed order; SetPieceValues must precede ScalePieceSquareTables,
 * which derives its divisor from the stored white pawn value.
 */
#include "eval/setup.h"

#include "board/board.h"
#include "eval/values.h"

void SetUpTables(uint32_t keySeed, Colour engineSide) {
    GenerateHashKeysWithSeed(keySeed);
    CheckHashKeysUnique();
    ResetBoard();
    InitGeometry();
    InitPieceLetters();
    SetPieceValues();
    SetupInitialPosition();
    InitMoveCodeTables();
    ScalePieceSquareTables(engineSide);
}

void SetUpTablesForTools(uint32_t keySeed, Colour engineSide) {
    SetUpTables(keySeed, engineSide);
    BuildEvalTables();
}
