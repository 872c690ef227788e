#include "game/play.h"

#include "base/base.h"
#include "board/board.h"
#include "eval/eval.h"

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
    if (IsAttacked(kingAt[Opponent(sideToMove)], sideToMove)) return "side not to move in check";
    AnalyseChecks();
    if (checkCount > 2) return "more than two checkers";
    return nullptr;
}

void NoteEndgame() {
    if (!endgameReached && material[WHITE] <= 5000 && material[BLACK] <= 5000) {
        MarkEndgameReached();
        Say("\n[VelMoro] endgame reached\n");
    }
}
