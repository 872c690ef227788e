#include "eval/evaluate.h"

#include "board/board.h"

using namespace board_bits;

namespace {

// Static scores stay below the mate range, so material is never read as a mate.
constexpr int kStaticLimit = MATE_BOUND - 1;

inline bool IsTheirs(PieceCode code, Colour them) {
    return code != EMPTY && (code & BORDER) == 0 && (code & 1) == them;
}

inline bool EmptyOrTheirs(PieceCode code, Colour them) { return code == EMPTY || IsTheirs(code, them); }

// Whether the piece on s has a legal move (not in check): the per-piece rule.
[[gnu::cold, gnu::noinline]] bool PieceHasMove(Square s, PieceCode piece, Colour us, Colour them) {
    const Square epSquare = enPassantSquare[ply];
    const int pin = pinDirection[s];
    if (piece & PAWN) {
        if (PushAllowed(pin) && board[pawnPush[us][s].single] == EMPTY) return true;
        for (int j = 0; j < 2; ++j) {
            if (!PinAllows(pin, pawnCaptureDirections[us][j])) continue;
            const Square t = pawnCaptureTargets[us][s][j];
            if (t == 0) continue;
            if (t == epSquare) {
                if (EnPassantKeepsRankClosed(s, t, us, them)) return true;
            } else if (IsTheirs(board[t], them)) {
                return true;
            }
        }
        return false;
    }
    if (piece & KNIGHT) {
        if (pin != 0) return false;
        for (int k = 0; k < 8; ++k) {
            const Square t = knightTargets[s][k];
            if (t == 0) break;
            if (EmptyOrTheirs(board[t], them)) return true;
        }
        return false;
    }
    if (piece & KING) return KingHasLegalMove(s) != 0;
    // Only the first square of a line needs a look: a slider that cannot
    // reach it cannot reach any square of that line.
    if (piece & (BISHOP | QUEEN)) {
        for (int d = 0; d < 4; ++d) {
            if (!PinAllows(pin, diagonalDirections[d])) continue;
            const Square t = diagonalRays[s][d][0];
            if (t != 0 && EmptyOrTheirs(board[t], them)) return true;
        }
    }
    if (piece & (ROOK | QUEEN)) {
        for (int d = 0; d < 4; ++d) {
            if (!PinAllows(pin, orthogonalDirections[d])) continue;
            const Square t = orthogonalRays[s][d][0];
            if (t != 0 && EmptyOrTheirs(board[t], them)) return true;
        }
    }
    return false;
}

// Whether any piece has a move, by the per-piece rule, the pushes of
// unpinned pawns apart (the caller has tested them). Only the answer
// counts, so the unpinned pieces are tested all at once from the occupancy
// words (cheapest tests first); pinned pieces, en passant and the king go
// through the per-piece rule.
[[gnu::noinline]] bool HasOtherMoveNotInCheck(Colour us, Colour them) {
    constexpr uint64_t FILE_A = 0x0101010101010101ull;
    constexpr uint64_t FILE_H = 0x8080808080808080ull;
    // Pawn captures first; the occupancy word holds both colours: theirs is
    // the rest of it.
    const uint64_t pawns = pieceBits[us][0] & ~pinnedSquareBits;
    const uint64_t own = ColourSquares(us);
    const uint64_t theirs = occupiedSquares & ~own;
    const uint64_t loose = own & ~pinnedSquareBits;
    if (us == WHITE) {
        if (pawns & (((theirs >> 9) & ~FILE_H) | ((theirs >> 7) & ~FILE_A))) return true;
    } else {
        if (pawns & (((theirs << 7) & ~FILE_H) | ((theirs << 9) & ~FILE_A))) return true;
    }
    for (uint64_t b = pieceBits[us][1] & loose; b != 0; b &= b - 1) {
        if (bitTables.knight[__builtin_ctzll(b)] & ~own) return true;
    }
    for (uint64_t b = (pieceBits[us][2] | pieceBits[us][4]) & loose; b != 0; b &= b - 1) {
        const int i = __builtin_ctzll(b);
        if (bitTables.king[i] & bitTables.diagonals[i] & ~own) return true;
    }
    for (uint64_t b = (pieceBits[us][3] | pieceBits[us][4]) & loose; b != 0; b &= b - 1) {
        const int i = __builtin_ctzll(b);
        if (bitTables.king[i] & bitTables.orthogonals[i] & ~own) return true;
    }
    // En passant by any pawn, pinned ones through the rule below.
    const Square epSquare = enPassantSquare[ply];
    if (epSquare < SQUARE_LIMIT && SquareMask(epSquare) != 0) {
        for (uint64_t b = pieceBits[us][0] & loose & bitTables.pawnFrom[us][BitIndex(epSquare)]; b != 0; b &= b - 1) {
            if (EnPassantKeepsRankClosed(bitTables.square[__builtin_ctzll(b)], epSquare, us, them)) return true;
        }
    }
    for (uint64_t b = own & pinnedSquareBits; b != 0; b &= b - 1) {
        const Square s = bitTables.square[__builtin_ctzll(b)];
        if (PieceHasMove(s, board[s], us, them)) return true;
    }
    for (uint64_t b = pieceBits[us][5]; b != 0; b &= b - 1) {
        if (KingHasLegalMove(bitTables.square[__builtin_ctzll(b)])) return true;
    }
    return false;
}

// Whether any piece has a move. A pawn push settles most positions, and
// needs only the occupancy: it is tested here, the rest out of line (whose
// register needs would otherwise burden this test).
inline bool HasMoveNotInCheck(Colour us, Colour them) {
    const uint64_t empty = ~occupiedSquares;
    const uint64_t pawns = pieceBits[us][0] & ~pinnedSquareBits;
    if (pawns & (us == WHITE ? empty >> 8 : empty << 8)) return true;
    return HasOtherMoveNotInCheck(us, them);
}

[[gnu::noinline]] bool HasMoveInSingleCheck(Colour us, Colour them) {
    const CheckerInfo& checker = checkers[0];
    const Square x = checker.square;
    const PieceCode ownPawn = static_cast<PieceCode>(PAWN | us);
    if (x == 0 || x >= SQUARE_LIMIT) return KingHasLegalMove(kingSquare[us]) != 0;

    // A pawn takes the checker.
    for (int j = 0; j < 2; ++j) {
        const Square p = pawnCaptureTargets[them][x][j];
        if (p != 0 && board[p] == ownPawn && PinAllows(pinDirection[p], pawnCaptureDirections[them][j])) return true;
    }
    // A pawn that just made its double step is taken en passant.
    const Square epSquare = enPassantSquare[ply];
    const Square passed = us == WHITE ? static_cast<Square>(x + 16) : static_cast<Square>(x - 16);
    if (board[x] == (PAWN | them) && epSquare == passed) {
        const Square beside[2] = {static_cast<Square>(x + 1), static_cast<Square>(x - 1)};
        for (int k = 0; k < 2; ++k) {
            const Square p = beside[k];
            if (board[p] == ownPawn && PinAllows(pinDirection[p], epSquare - p)) return true;
        }
    }
    // A knight takes it.
    for (int k = 0; k < 8; ++k) {
        const Square t = knightTargets[x][k];
        if (t == 0) break;
        if (board[t] == (KNIGHT | us) && pinDirection[t] == 0) return true;
    }
    // A slider takes it.
    if (SliderCanMoveTo(x)) return true;
    // Something steps in between a distant slider and the king.
    if (checker.direction != 0 && kingSquare[us] + checker.direction != x && CheckCanBeBlocked(checker)) return true;
    return KingHasLegalMove(kingSquare[us]) != 0;
}

}  // namespace

bool HasLegalMove() {
    const Colour us = sideToMove;
    const Colour them = Opponent(us);
    if (checkCount == 0) return HasMoveNotInCheck(us, them);
    if (checkCount == 1) return HasMoveInSingleCheck(us, them);
    return KingHasLegalMove(kingSquare[us]) != 0;
}

int StaticScore() {
    // White's sum, negated for Black: the same 32-bit value as the side to
    // move's minus the opponent's, without indexing by side.
    const int32_t white = (material[WHITE] + pieceSquareSum[WHITE]) - (material[BLACK] + pieceSquareSum[BLACK]);
    const int32_t sum = sideToMove == WHITE ? white : -white;
    const int score = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(sum) & 0xFFFFu));
    // Nearly every score lies within the limits: one unsigned comparison
    // tests both.
    if (static_cast<uint32_t>(score + kStaticLimit) <= 2u * kStaticLimit) return score;
    return score > 0 ? kStaticLimit : -kStaticLimit;
}
