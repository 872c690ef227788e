/*
 * Judges whether the position on the board can be searched, and latches the endgame phase that the
 * piece values and tables follow.
 */
#include "game/play.h"

#include "base/base.h"
#include "board/board.h"
#include "eval/eval.h"

Playability CheckPlayability() {
    int kings[2] = {0, 0};
    Square kingAt[2] = {0, 0};
    for (int s = 0; s < BOARD_CELLS; ++s) {
        const PieceCode piece = board[s];
        if (piece == EMPTY || (piece & BORDER)) continue;
        const Square square = static_cast<Square>(s);
        if (piece & KING) {
            ++kings[piece & 1];
            kingAt[piece & 1] = square;
        }
        // Returns during the scan, so a pawn on an edge rank is reported even when a king is
        // missing as well.
        if ((piece & PAWN) && (RankOf(square) == 1 || RankOf(square) == 8))
            return {Unplayable::PawnOnEdgeRank, square};
    }
    if (kings[WHITE] == 0) return {Unplayable::NoWhiteKing};
    if (kings[BLACK] == 0) return {Unplayable::NoBlackKing};
    if (kings[WHITE] > 1) return {Unplayable::TwoWhiteKings};
    if (kings[BLACK] > 1) return {Unplayable::TwoBlackKings};
    // Needs the king counts checked first: without a king, kingAt would still hold its initial 0.
    if (IsAttacked(kingAt[Opponent(sideToMove)], sideToMove)) return {Unplayable::SideNotToMoveInCheck};
    AnalyseChecks();
    if (checkCount > 2) return {Unplayable::TooManyCheckers};
    return {};
}

void NoteEndgame() {
    // Exactly 5000 counts, and both sides must qualify. The flag keeps the message from repeating.
    if (!endgameReached && material[WHITE] <= 5000 && material[BLACK] <= 5000) {
        MarkEndgameReached();
        Say("\n[VelMoro] endgame reached\n");
    }
}
