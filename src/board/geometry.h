// Position-independent tables: knight jumps, sliding rays, pawn steps,
// piece letters and the compact move coding used by the table entries.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr int16_t knightOffsets[8] = {33, 31, -31, -33, 18, -14, 14, -18};
constexpr int16_t diagonalDirections[4] = {17, 15, -15, -17};
constexpr int16_t orthogonalDirections[4] = {16, -16, 1, -1};
constexpr int16_t pawnCaptureDirections[2][2] = {{-15, -17}, {17, 15}};   // [colour][k]

struct PawnPushTargets {
    Square single = 0;
    Square dbl = 0;
};

inline Square knightTargets[SQUARE_LIMIT][8];
inline Square diagonalRays[SQUARE_LIMIT][4][13];
inline Square orthogonalRays[SQUARE_LIMIT][4][14];
inline PawnPushTargets pawnPush[2][SQUARE_LIMIT];
inline Square pawnCaptureTargets[2][SQUARE_LIMIT][2];

inline char pieceLetter[256];

inline uint8_t squareIndex64[SQUARE_LIMIT];
inline Square indexSquare64[64];
inline uint8_t promotionIndex[128];
inline PieceCode promotionKind[4];
inline uint8_t flagsCode[64];
inline uint8_t codeFlags[8];

// Builds the ray and step tables; needs an empty board (runs after ResetBoard).
void InitGeometry();
void InitPieceLetters();
void InitMoveCodeTables();
