#include "board/attacks.h"

#include "board/geometry.h"
#include "board/piece_tables.h"
#include "board/position.h"

using namespace board_detail;

namespace {

// First occupied square of a zero-terminated ray, or 0 at the edge.
inline Square FirstOccupied(const Square* ray) {
    Square s;
    while ((s = *ray) != 0 && board[s] == EMPTY) ++ray;
    return s;
}

inline void RecordChecker(int& count, Square square, int16_t direction) {
    // Only two records exist; further checkers are counted, not stored.
    if (count < 2) {
        checkers[count].square = square;
        checkers[count].direction = direction;
    }
    ++count;
}

}  // namespace

void AnalyseChecks() {
    const Colour us = sideToMove;
    const Colour them = Opponent(us);
    const Square k = kingSquare[us];

    checkers[0].direction = 0;
    checkers[1].direction = 0;
    const int n = pieceCount[us];
    for (int i = 0; i < n; ++i) pinDirection[pieceList[us][i].square] = 0;
    int count = 0;

    for (int d = 0; d < 4; ++d) {
        Square s = FirstOccupied(diagonalRays[k][d]);
        if (s != 0) {
            const PieceCode c = board[s];
            if ((c & 1) == them) {
                if (c & (BISHOP | QUEEN)) RecordChecker(count, s, diagonalDirections[d]);
            } else {
                const Square t = FirstOccupied(diagonalRays[s][d]);
                if (t != 0) {
                    const PieceCode e = board[t];
                    if ((e & 1) == them && (e & (BISHOP | QUEEN))) pinDirection[s] = diagonalDirections[d];
                }
            }
        }
        s = FirstOccupied(orthogonalRays[k][d]);
        if (s != 0) {
            const PieceCode c = board[s];
            if ((c & 1) == them) {
                if (c & (ROOK | QUEEN)) RecordChecker(count, s, orthogonalDirections[d]);
            } else {
                const Square t = FirstOccupied(orthogonalRays[s][d]);
                if (t != 0) {
                    const PieceCode e = board[t];
                    if ((e & 1) == them && (e & (ROOK | QUEEN))) pinDirection[s] = orthogonalDirections[d];
                }
            }
        }
    }

    const PieceCode enemyKnight = static_cast<PieceCode>(KNIGHT | them);
    for (const Square *t = knightTargets[k], *end = t + 8; t != end && *t != 0; ++t) {
        if (board[*t] == enemyKnight) RecordChecker(count, *t, 0);
    }

    const PieceCode enemyPawn = static_cast<PieceCode>(PAWN | them);
    for (int i = 0; i < 2; ++i) {
        const Square t = pawnCaptureTargets[us][k][i];
        if (t != 0 && board[t] == enemyPawn) RecordChecker(count, t, 0);
    }

    checkCount = static_cast<uint8_t>(count);
}

int IsAttacked(Square square, Colour colour) {
    if (square >= SQUARE_LIMIT) return 0;
    const Colour a = colour == 1 ? 1 : 0;
    for (int d = 0; d < 4; ++d) {
        Square s = FirstOccupied(diagonalRays[square][d]);
        if (s != 0) {
            const PieceCode c = board[s];
            if ((c & 1) == a && (c & (BISHOP | QUEEN))) return 1;
        }
        s = FirstOccupied(orthogonalRays[square][d]);
        if (s != 0) {
            const PieceCode c = board[s];
            if ((c & 1) == a && (c & (ROOK | QUEEN))) return 1;
        }
    }

    const PieceCode knight = static_cast<PieceCode>(KNIGHT | a);
    for (const Square *t = knightTargets[square], *end = t + 8; t != end && *t != 0; ++t) {
        if (board[*t] == knight) return 1;
    }

    const PieceCode king = static_cast<PieceCode>(KING | a);
    for (int d = 0; d < 4; ++d) {
        const Square ds = diagonalRays[square][d][0];
        if (ds != 0 && board[ds] == king) return 1;
        const Square os = orthogonalRays[square][d][0];
        if (os != 0 && board[os] == king) return 1;
    }

    const PieceCode pawn = static_cast<PieceCode>(PAWN | a);
    const Colour other = Opponent(a);
    for (int i = 0; i < 2; ++i) {
        const Square t = pawnCaptureTargets[other][square][i];
        if (t != 0 && board[t] == pawn) return 1;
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
