#include "game/play.h"

#include "base/base.h"
#include "board/board.h"
#include "eval/eval.h"

namespace {

// Whether the piece on square from attacks target (empty squares between
// for sliders). Only for the playability test: not on any hot path.
bool PieceAttacks(Square from, PieceCode piece, Square target) {
    const int diff = static_cast<int>(target) - static_cast<int>(from);
    if (piece & PAWN) {
        const Colour colour = piece & 1;
        return diff == pawnCaptureDirections[colour][0] || diff == pawnCaptureDirections[colour][1];
    }
    if (piece & KNIGHT) {
        for (int k = 0; k < 8; ++k)
            if (diff == knightOffsets[k]) return true;
        return false;
    }
    if (piece & KING) {
        for (int k = 0; k < 4; ++k)
            if (diff == diagonalDirections[k] || diff == orthogonalDirections[k]) return true;
        return false;
    }
    auto alongRays = [&](const int16_t* directions) {
        for (int k = 0; k < 4; ++k) {
            int s = static_cast<int>(from) + directions[k];
            while (s >= 0 && s < BOARD_CELLS && board[s] == EMPTY) {
                s += directions[k];
            }
            if (s == static_cast<int>(target)) return true;
        }
        return false;
    };
    if ((piece & (BISHOP | QUEEN)) && alongRays(diagonalDirections)) return true;
    if ((piece & (ROOK | QUEEN)) && alongRays(orthogonalDirections)) return true;
    return false;
}

// Number of pieces of colour that attack target.
int CountAttackers(Square target, Colour colour) {
    int count = 0;
    for (int s = 0; s < BOARD_CELLS; ++s) {
        const PieceCode piece = board[s];
        if (piece == EMPTY || (piece & BORDER) || (piece & 1) != colour) continue;
        if (PieceAttacks(static_cast<Square>(s), piece, target)) ++count;
    }
    return count;
}

}  // namespace

const char* PlayabilityFault() {
    int kings[2] = {0, 0};
    Square kingAt[2] = {0, 0};
    for (int s = 0; s < BOARD_CELLS; ++s) {
        const PieceCode piece = board[s];
        if (piece == EMPTY || (piece & BORDER)) continue;
        if (piece & KING) {
            ++kings[piece & 1];
            kingAt[piece & 1] = static_cast<Square>(s);
        }
        if ((piece & PAWN) && (RankOf(static_cast<Square>(s)) == 1 || RankOf(static_cast<Square>(s)) == 8))
            return "pawn on the first or last rank";
    }
    if (kings[WHITE] == 0) return "white king missing";
    if (kings[BLACK] == 0) return "black king missing";
    if (kings[WHITE] > 1) return "more than one white king";
    if (kings[BLACK] > 1) return "more than one black king";
    const Colour us = sideToMove;
    const Colour them = Opponent(us);
    if (CountAttackers(kingAt[them], us) > 0) return "side not to move in check";
    if (CountAttackers(kingAt[us], them) > 2) return "more than two checkers";
    return nullptr;
}

void NoteEndgame() {
    if (!endgameReached && material[WHITE] <= 5000 && material[BLACK] <= 5000) {
        MarkEndgameReached();
        Say("\n[VelMoro] endgame reached\n");
    }
}
