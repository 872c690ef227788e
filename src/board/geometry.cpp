/*
 * Fills the lookup tables that move generation, threat analysis and move coding read instead of
 * testing board edges. Squares sit on a grid 16 cells wide with border cells around it, a1 being
 * 33 and h8 152, so a step is a plain addition and IsRealSquare rejects what leaves the board.
 * Zero is no real square and therefore serves as the end mark or "none" in the target tables.
 */
#include "board/geometry.h"

#include <cstring>

// Cells are classified geometrically, so the tables come out the same
// whatever currently stands on the board.
void InitGeometry() {
    std::memset(knightTargets, 0, sizeof knightTargets);
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s)) continue;
        int n = 0;
        for (int k = 0; k < 8; ++k) {
            const int t = s + knightOffsets[k];
            // Targets are packed to the front, so a reader may stop at the first 0: from 33 only
            // 66 and 51 remain.
            if (IsRealSquare(t)) knightTargets[s][n++] = static_cast<Square>(t);
        }
    }

    std::memset(diagonalRays, 0, sizeof diagonalRays);
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s)) continue;
        // Rays list squares nearest first. They hold at most seven, fewer than the row's size, so
        // a 0 always ends them.
        for (int d = 0; d < 4; ++d) {
            int n = 0;
            for (int t = s + diagonalDirections[d]; IsRealSquare(t); t += diagonalDirections[d]) {
                diagonalRays[s][d][n++] = static_cast<Square>(t);
            }
        }
    }

    std::memset(orthogonalRays, 0, sizeof orthogonalRays);
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s)) continue;
        for (int d = 0; d < 4; ++d) {
            int n = 0;
            for (int t = s + orthogonalDirections[d]; IsRealSquare(t); t += orthogonalDirections[d]) {
                orthogonalRays[s][d][n++] = static_cast<Square>(t);
            }
        }
    }

    // Single pushes are kept on every rank, pointing at a border cell from
    // the last rank, so that the generators' EMPTY test fails there.
    std::memset(pawnPush, 0, sizeof pawnPush);
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s)) continue;
        const int rank = RankOf(static_cast<Square>(s));
        pawnPush[WHITE][s].single = static_cast<Square>(s + 16);
        pawnPush[WHITE][s].dbl = rank == 2 ? static_cast<Square>(s + 32) : 0;
        pawnPush[BLACK][s].single = static_cast<Square>(s - 16);
        pawnPush[BLACK][s].dbl = rank == 7 ? static_cast<Square>(s - 32) : 0;
    }

    std::memset(pawnCaptureTargets, 0, sizeof pawnCaptureTargets);
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s)) continue;
        const int rank = RankOf(static_cast<Square>(s));
        for (int c = 0; c < 2; ++c) {
            if ((c == WHITE && rank == 8) || (c == BLACK && rank == 1)) continue;
            for (int k = 0; k < 2; ++k) {
                const int t = s + pawnCaptureDirections[c][k];
                // Slot k belongs to direction k and is not packed: white on 56 gets {0, 71}, so a
                // reader must test both slots.
                pawnCaptureTargets[c][s][k] = IsRealSquare(t) ? static_cast<Square>(t) : 0;
            }
        }
    }
}

void InitPieceLetters() {
    for (int c = 0; c < 256; ++c) pieceLetter[c] = '#';
    // Kinds are single bits and bit 0 is the colour, so one pass sets both colours' codes.
    for (int kind = PAWN; kind <= KING; kind <<= 1) {
        pieceLetter[kind] = ' ';
        pieceLetter[kind | 1] = ' ';
    }
}

void InitMoveCodeTables() {
    std::memset(squareIndex64, 0, sizeof squareIndex64);
    for (int i = 0; i < 64; ++i) {
        // The index runs up each file in turn (a1 is 0, a2 is 1, b1 is 8), unlike the bit index of
        // board/bits.h, which runs along ranks.
        const Square s = MakeSquare(i / 8 + 1, i % 8 + 1);
        indexSquare64[i] = s;
        squareIndex64[s] = static_cast<uint8_t>(i);
    }

    for (int c = 0; c < 128; ++c) {
        uint8_t index = 0;
        if (c & KNIGHT) index = 0;
        else if (c & BISHOP) index = 1;
        else if (c & ROOK) index = 2;
        else if (c & QUEEN) index = 3;
        // A code with none of the four kinds shares index 0 with the knight, so the index alone
        // does not show a promotion.
        promotionIndex[c] = index;
    }
    promotionKind[0] = KNIGHT;
    promotionKind[1] = BISHOP;
    promotionKind[2] = ROOK;
    promotionKind[3] = QUEEN;

    std::memset(flagsCode, 0, sizeof flagsCode);
    static constexpr uint8_t codes[8] = {0, 1, 2, 4, 24, 16, 32, 48};
    for (int i = 0; i < 8; ++i) {
        codeFlags[i] = codes[i];
        // The two tables are inverses for the listed values: 24 becomes 4 and 4 becomes 24. Other
        // flag values read 0, as no flags do.
        flagsCode[codes[i]] = static_cast<uint8_t>(i);
    }
}
