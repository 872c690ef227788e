/*
 * Turns moves into two notations: a fixed seven-character text for the game record and plain
 * coordinates. The fixed text depends on the moving piece, taken from the board before the move or
 * from the piece code saved with a recorded ply. Recorded texts are composed on first read and
 * cached in moveText, and the listing prints through that same path. The coordinate functions use
 * only the move itself.
 */
#include "board/move_text.h"

#include <cstdio>

#include "base/base.h"
#include "board/geometry.h"
#include "board/position.h"

namespace {

// Copies exactly eight bytes, so text must be a seven-character literal plus its zero, as the
// castling texts are.
void CopyText(const char* text, char* buffer) {
    for (int i = 0; i < 8; ++i) buffer[i] = text[i];
}

// File letter and rank digit of a square; bounded for any square value.
inline char FileLetter(Square s) { return static_cast<char>((s & 15) | 0x60); }
// Square 85 gives 85 / 16 - 1 = 4, and its low four bits, 5, give 'e': "e4".
inline char RankDigit(Square s) { return static_cast<char>('0' + (s / 16 - 1) % 10); }

}  // namespace

void FormatMoveText(const Move& move, int context, char* buffer) {
    ComposeMoveText(move, board[move.from < BOARD_CELLS ? move.from : 0], context, buffer);
}

void ComposeMoveText(const Move& move, int mover, int context, char* buffer) {
    const bool enginesTurn = (context & TEXT_ENGINES_TURN) != 0;
    const bool engineBlack = (context & TEXT_ENGINE_BLACK) != 0;
    if (move.flags & MOVE_CASTLE_KING) {
        CopyText(enginesTurn ? "  0-0  " : (engineBlack ? " e1-g1 " : " e8-g8 "), buffer);
        return;
    }
    if (move.flags & MOVE_CASTLE_QUEEN) {
        CopyText(enginesTurn ? " 0-0-0 " : (engineBlack ? " e1-c1 " : " e8-c8 "), buffer);
        return;
    }
    const char separator = (context & TEXT_TAKES_X) ? 'x' : '-';
    // Setting the colour bit makes both colours share one letter entry; the mask keeps the index
    // within 0..255.
    buffer[0] = (mover & PAWN) ? ' ' : pieceLetter[(mover | 1) & 0xFF];
    buffer[1] = FileLetter(move.from);
    buffer[2] = RankDigit(move.from);
    buffer[3] = (move.flags & MOVE_CAPTURE) ? separator : '-';
    buffer[4] = FileLetter(move.to);
    buffer[5] = RankDigit(move.to);
    buffer[6] = move.promotion ? pieceLetter[move.promotion | 1] : ' ';
    buffer[7] = '\0';
}

const char* RecordedMoveText(int p) {
    if (p < 0 || p >= HISTORY_PLIES) return "";
    const int source = moveTextSource[p];
    if ((source & MOVE_TEXT_WRITTEN) == 0) {
        // The low byte of source is the moving piece and bits 8 to 14 the context, so the current
        // board is not consulted.
        ComposeMoveText(gameMoves[p], source & 0xFF, (source >> 8) & 0x7F, moveText[p]);
        moveTextSource[p] = static_cast<uint16_t>(source | MOVE_TEXT_WRITTEN);
    }
    return moveText[p];
}

void PrintGameListing(int firstPly, int lastPly) {
    // The record has HISTORY_PLIES texts; nothing outside them is read.
    const int first = firstPly < 0 ? 0 : firstPly;
    const int last = lastPly >= HISTORY_PLIES ? HISTORY_PLIES - 1 : lastPly;
    for (int i = first; i <= last; ++i) {
        // Plies count from 0: ply 6 prints "  4." first, while a listing that starts on an odd ply
        // opens without a number.
        if (i % 2 == 0) Say("%3d.", i / 2 + 1);
        Say(" %s", RecordedMoveText(i));
        if (i % 8 == 7) Say("\n");
    }
    Say("\n");
}

void WriteSquareName(Square s, char* out) {
    out[0] = static_cast<char>('a' + FileOf(s) - 1);
    out[1] = static_cast<char>('0' + RankOf(s));
}

char PromotionLetter(const Move& move) {
    if (!(move.flags & MOVE_PROMOTION)) return 0;
    if (move.promotion & QUEEN) return 'q';
    if (move.promotion & ROOK) return 'r';
    if (move.promotion & BISHOP) return 'b';
    return 'n';
}

void FormatCoordinateMove(const Move& move, char* buffer) {
    // Castling is the king's own move: its record holds the king's squares.
    WriteSquareName(move.from, buffer);
    WriteSquareName(move.to, buffer + 2);
    // For a move without promotion this is already the terminating zero, leaving four characters.
    buffer[4] = PromotionLetter(move);
    buffer[5] = 0;
}
