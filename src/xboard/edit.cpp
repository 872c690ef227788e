/*
 * Builds a set-up position from typed piece lines, and takes back played moves with a printed
 * notice for each. In a set-up the side to move is saved, the board is reset, and a well-formed
 * piece line becomes a short text of colour, piece, file and rank that is checked and placed on
 * its own. Castling rights and the side to move are settled only after the last piece. Squares are
 * indices of the form row * 16 + column, with a1 at 33 and h8 at 152.
 */
#include "xboard/edit.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/base.h"
#include "board/board.h"
#include "game/game.h"
#include "search/search.h"
#include "xboard/line_reader.h"
#include "xboard/xboard_state.h"

namespace {

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// Compares the whole code, colour included, so a black rook on h1 does not count towards white's
// castling.
bool Holds(Square square, PieceCode piece) { return board[square] == piece; }

// Grants each castling right whose king and rook stand on their home
// squares, with its key, and restores the side to move that was current
// when edit mode began (a black side carries the side-to-move key, as in
// positions reached by moves).
void FinishEdit(Colour keptSide) {
    struct Right {
        Colour colour;
        Square king;
        Square rook;
        uint8_t bit;
    };
    static constexpr Right rights[4] = {
        {WHITE, 37, 40, CASTLE_WK},
        {WHITE, 37, 33, CASTLE_WQ},
        {BLACK, 149, 152, CASTLE_BK},
        {BLACK, 149, 145, CASTLE_BQ},
    };
    for (const Right& r : rights) {
        if (Holds(r.king, KING | r.colour) && Holds(r.rook, ROOK | r.colour)) GrantCastlingRight(r.bit);
    }
    SetSideToMove(keptSide);
}

}  // namespace

void EditMode(FILE* stream) {
    MarkPositionEdited();
    // Read before ResetBoard, because FinishEdit needs the side from before the edit.
    const Colour keptSide = sideToMove;
    ResetBoard();
    ClearHistoryTable();
    Colour colour = WHITE;
    while (ReadLine(stream, inputLine)) {
        const char first = inputLine[0];
        if (first == '.') break;
        if (first == '#') continue;
        if (first == 'c') {
            colour = Opponent(colour);
            continue;
        }
        const bool isPieceLetter = first == 'B' || first == 'K' || first == 'N' || first == 'P' ||
                                 first == 'Q' || first == 'R';
        const char file = inputLine[1];
        const char rank = file != 0 ? inputLine[2] : 0;
        if (isPieceLetter && file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8') {
            const char pieceText[5] = {colour == WHITE ? 'W' : 'B', first, file, rank, 0};
            PlacePieceFromText(pieceText);
        }
    }
    FinishEdit(keptSide);
}

void PlacePieceFromText(const char* pieceText) {
    const int colourLetter = Lower(pieceText[0]);
    if (colourLetter != 'w' && colourLetter != 'b') {
        Say("ERROR: Unknown color in piece '%s'\n", pieceText);
        return;
    }
    PieceCode kind = 0;
    switch (pieceText[1] != 0 ? Lower(pieceText[1]) : 0) {
        case 'b': kind = BISHOP; break;
        case 'k': kind = KING; break;
        case 'n': kind = KNIGHT; break;
        case 'p': kind = PAWN; break;
        case 'q': kind = QUEEN; break;
        case 'r': kind = ROOK; break;
        default:
            Say("ERROR: unknown piece in piece '%s'\n", pieceText);
            return;
    }
    const PieceCode piece = kind | (colourLetter == 'w' ? WHITE : BLACK);
    // A text cut short has no square; never read past its end.
    const char fileChar = pieceText[2];
    const char rankChar = fileChar != 0 ? pieceText[3] : 0;
    // The offset puts rank 1 in row 2 and file a in column 1: a1 gives 49 * 16 + 97 - 848 = 33,
    // and e8 gives 56 * 16 + 101 - 848 = 149.
    const Square square = static_cast<Square>(static_cast<unsigned char>(rankChar) * 16 +
                                              Lower(fileChar) - 848);
    const int row = square / 16;
    const int column = square & 15;
    // The range tests come first so that board is indexed only for real squares. A taken square is
    // refused, leaving the earlier piece in place.
    if (fileChar == 0 || rankChar == 0 || row < 2 || row > 9 || column < 1 || column > 8 ||
        board[square] != EMPTY || !PlacePiece(piece, square)) {
        Say("ERROR: wrong square in piece '%s'\n", pieceText);
    }
}

void TakeBack(const char* countText) {
    if (ply == 0) {
        Say("ERROR: no moves to take back\n");
        return;
    }
    int count = 1;
    if (countText != nullptr && countText[0] != 0) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(countText, &end, 10);
        // A text that is not a number takes back one move; a number is read
        // as a signed 16-bit count.
        if (end != countText) count = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
    }
    // 65537 has been read as 1 and 40000 as -25536; zero and negative counts undo nothing, and
    // counts above ply are cut to it.
    if (count > static_cast<int>(ply)) count = ply;
    for (int i = 0; i < count; ++i) {
        const int last = ply;
        const bool whiteToMove = sideToMove == WHITE;
        // Parity tells who began the record: after an even number of plies the side on move is the
        // one that started. With white to move after 3 plies black began, so the last move prints
        // as "2..."; with black to move white began, and it prints as "2.".
        const bool startedWithWhite = (whiteToMove && last % 2 == 0) || (!whiteToMove && last % 2 == 1);
        int number;
        bool blackMove;
        if (startedWithWhite) {
            number = (last - 1) / 2 + 1;
            blackMove = (last - 1) % 2 == 1;
        } else {
            number = last / 2 + 1;
            blackMove = last % 2 == 1;
        }
        Say("Undoing move %d.", number);
        if (blackMove) Say("..");
        Say("%s\n", RecordedMoveText(last - 1));
        UnmakeMove();
    }
}
