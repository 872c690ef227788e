#include "board/attacks.h"

#include "board/bits.h"
#include "board/geometry.h"
#include "board/piece_tables.h"
#include "board/position.h"

using namespace board_detail;
using namespace board_bits;

namespace {

// The bit of the first occupied square of blockers (some squares of one
// line) along the line: the lowest bit for a rising line, else the highest;
// 0 when there is none.
inline uint64_t FirstBit(uint64_t blockers, int line) {
    if (blockers == 0) return 0;
    if ((RISING_LINES >> line) & 1u) return blockers & (0 - blockers);
    return uint64_t{1} << (63 - __builtin_clzll(blockers));
}

// The bit of the first occupied square from a bit index along a line, 0
// when the line is empty to the edge.
inline uint64_t FirstBitOnLine(int index, int line) {
    return FirstBit(bitTables.ray[index][line] & occupiedSquares, line);
}

inline void RecordChecker(int& count, Square square, int16_t direction) {
    // Only two records exist; further checkers are counted, not stored.
    if (count < 2) {
        checkers[count].square = square;
        checkers[count].direction = direction;
    }
    ++count;
}

inline void RecordPin(Square square, int16_t direction) {
    pinDirection[square] = direction;
    pinnedSquareBits |= SquareMask(square);
}

// Check or pin along one line from the king (bit index kb) that holds a
// slider of them able to move along it (one of sliders): the first piece
// on the line is that slider (a check), or one of ours with such a slider
// next behind it (a pin).
inline void AnalyseLine(int& count, int kb, int line, uint64_t sliders, int direction, int them) {
    const uint64_t blockers = bitTables.ray[kb][line] & occupiedSquares;
    const uint64_t first = FirstBit(blockers, line);
    const Square f = bitTables.square[__builtin_ctzll(first)];
    if (first & sliders) {
        RecordChecker(count, f, static_cast<int16_t>(direction));
    } else if ((board[f] & 1) != them && (FirstBit(blockers ^ first, line) & sliders)) {
        RecordPin(f, static_cast<int16_t>(direction));
    }
}

}  // namespace

namespace attacks_detail {

// Every entry of pinDirection but those of pinnedSquareBits is 0, so
// clearing these resets the whole table.
void ClearPins() {
    for (uint64_t b = pinnedSquareBits; b != 0; b &= b - 1) pinDirection[bitTables.square[__builtin_ctzll(b)]] = 0;
    pinnedSquareBits = 0;
}

// Lines in the order diagonal d, orthogonal d for d = 0..3 (the order in
// which checkers are recorded), then knights and pawns.
void AnalyseThreats(int k, int us, int them, uint64_t diagonal, uint64_t orthogonal, uint64_t lined, uint64_t leapers) {
    if (pinnedSquareBits != 0) ClearPins();
    int count = 0;
    const int kb = BitIndex(static_cast<Square>(k));
    if (lined != 0) {
        for (int d = 0; d < 4; ++d) {
            if (bitTables.ray[kb][d] & diagonal) AnalyseLine(count, kb, d, diagonal, diagonalDirections[d], them);
            if (bitTables.ray[kb][4 + d] & orthogonal)
                AnalyseLine(count, kb, 4 + d, orthogonal, orthogonalDirections[d], them);
        }
    }
    if (leapers != 0) {
        if (bitTables.knight[kb] & pieceBits[them][1]) {
            const PieceCode enemyKnight = static_cast<PieceCode>(KNIGHT | them);
            for (const Square *t = knightTargets[k], *end = t + 8; t != end && *t != 0; ++t) {
                if (board[*t] == enemyKnight) RecordChecker(count, *t, 0);
            }
        }
        if (bitTables.pawnFrom[them][kb] & pieceBits[them][0]) {
            const PieceCode enemyPawn = static_cast<PieceCode>(PAWN | them);
            for (int i = 0; i < 2; ++i) {
                const Square t = pawnCaptureTargets[us][k][i];
                if (t != 0 && board[t] == enemyPawn) RecordChecker(count, t, 0);
            }
        }
    }
    checkCount = static_cast<uint8_t>(count);
}

}  // namespace attacks_detail

// Leapers and pawns by their attack sets; a slider attacks when it is the
// first piece on one of the square's lines.
int IsAttacked(Square square, Colour colour) {
    if (square >= SQUARE_LIMIT) return 0;
    const int sb = BitIndex(square);
    if (sb >= 64) return 0;
    const Colour a = colour == 1 ? 1 : 0;
    const uint64_t* own = pieceBits[a];
    if ((bitTables.knight[sb] & own[1]) | (bitTables.king[sb] & own[5]) | (bitTables.pawnFrom[a][sb] & own[0])) return 1;
    const uint64_t diagonal = own[2] | own[4];
    if (bitTables.diagonals[sb] & diagonal) {
        for (int l = 0; l < 4; ++l) {
            if (FirstBitOnLine(sb, l) & diagonal) return 1;
        }
    }
    const uint64_t orthogonal = own[3] | own[4];
    if (bitTables.orthogonals[sb] & orthogonal) {
        for (int l = 4; l < 8; ++l) {
            if (FirstBitOnLine(sb, l) & orthogonal) return 1;
        }
    }
    return 0;
}

int FirstPieceOnRay(int stepLimit, const Square* ray, RayHit& result) {
    for (int i = 0; i < stepLimit; ++i) {
        const Square s = ray[i];
        if (s == 0) return 0;
        const PieceCode c = board[s];
        if (c == BORDER) return 0;
        result.square = s;
        result.content = c;
        if (c != EMPTY) return 1;
    }
    return stepLimit > 0 ? 1 : 0;
}
