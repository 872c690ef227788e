/*
 * Writes a move as seven characters and a terminating zero. FormatMoveText gathers the context and
 * the moving piece from the current state, and ComposeMoveText builds the text from those alone,
 * so a stored context and piece give the same text later.
 */
#include "driver/move_text.h"

#include "board/geometry.h"

namespace {

void CopyText(const char* text, char* buffer) {
    for (int i = 0; i < 8; ++i) buffer[i] = text[i];
}

// File letter and rank digit of a square; bounded for any square value.
inline char FileLetter(Square s) { return static_cast<char>((s & 15) | 0x60); }
// Rank 1 is row 2 of the array: square 85 is row 5, hence '4', and its low four bits, 5, give 'e'.
inline char RankDigit(Square s) { return static_cast<char>('0' + (s / 16 - 1) % 10); }

}  // namespace

void FormatMoveText(const Move& move, char* buffer) {
    const int context = MoveTextContext(sideToMove);
    captureSeparator = (context & TEXT_TAKES_X) ? 'x' : '-';
    ComposeMoveText(move, board[move.from < BOARD_CELLS ? move.from : 0], context, buffer);
}

void ComposeMoveText(const Move& move, int mover, int context, char* buffer) {
    const bool enginesTurn = (context & TEXT_ENGINES_TURN) != 0;
    const bool engineBlack = (context & TEXT_ENGINE_BLACK) != 0;
    if (move.flags & MOVE_CASTLE_KING) {
        // The other side's castling is spelled as the king's move, from e1 when the engine is
        // Black.
        CopyText(enginesTurn ? "  0-0  " : (engineBlack ? " e1-g1 " : " e8-g8 "), buffer);
        return;
    }
    if (move.flags & MOVE_CASTLE_QUEEN) {
        CopyText(enginesTurn ? " 0-0-0 " : (engineBlack ? " e1-c1 " : " e8-c8 "), buffer);
        return;
    }
    const char separator = (context & TEXT_TAKES_X) ? 'x' : '-';
    // Setting the colour bit gives both colours the same letter.
    buffer[0] = (mover & PAWN) ? ' ' : pieceLetter[(mover | 1) & 0xFF];
    buffer[1] = FileLetter(move.from);
    buffer[2] = RankDigit(move.from);
    buffer[3] = (move.flags & MOVE_CAPTURE) ? separator : '-';
    buffer[4] = FileLetter(move.to);
    buffer[5] = RankDigit(move.to);
    buffer[6] = move.promotion ? pieceLetter[move.promotion | 1] : ' ';
    buffer[7] = '\0';
}
