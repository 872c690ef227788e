/*
 * Checks edit mode, the placing of single pieces, take-back and the game listing by their printed
 * text and by the board, rights, side to move and hash key they leave behind. Edited feeds whole
 * blocks of input lines through an in-memory stream, while Play enters moves that TakenBack then
 * undoes. Edited positions are also compared with a key computed from scratch, so that board and
 * stored key must agree.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "board/keys.h"
#include "board/move_text.h"
#include "board/types.h"
#include "game_fixture.h"
#include "support/position_keys.h"
#include "xboard/edit.h"
#include "xboard/move_parse.h"
#include "xboard/xboard.h"

namespace {

class Edit : public GameTest {
protected:
    // Runs edit mode on the given input lines.
    static std::string Edited(const std::string& lines) {
        // The stream is opened for reading only, so the cast does not lead to a write into the
        // caller's string. The end of the string is the end of input.
        FILE* stream = fmemopen(const_cast<char*>(lines.data()), lines.size(), "r");
        EXPECT_NE(stream, nullptr);
        std::string out = CaptureOutput([&] { EditMode(stream); });
        std::fclose(stream);
        return out;
    }
    // Key of the current position computed from scratch.
    // Plays moves entered in force mode.
    static void Play(std::initializer_list<const char*> moves) {
        // In force mode the moves of both sides come from the input, so one list can hold White's
        // and Black's moves in turn.
        SetEngineSide(BLACK);
        SetForceMode(1);
        for (const char* m : moves) {
            std::strcpy(commandWord, m);
            // An accepted move prints nothing; a refused one prints an error and fails here with
            // its text.
            EXPECT_EQ(CaptureOutput([] { ParseMoveText(commandWord); }), "") << m;
        }
    }
    static std::string TakenBack(const char* count) {
        return CaptureOutput([&] { TakeBack(count); });
    }
};

}  // namespace

TEST_F(Edit, PiecesOfBothColoursWithTheColourSwitch) {
    Setup(kStartFen);
    // Pieces are white until the line c switches to black, and the full stop ends edit mode. A
    // black piece is stored as its bare code, without the WHITE bit.
    EXPECT_EQ(Edited("#\nPe4\nKe1\nc\nPe5\nKe8\n.\nPa2\n"), "\n");
    EXPECT_EQ(positionEdited, 1);
    EXPECT_EQ(board[Sq("e4")], PAWN | WHITE);
    EXPECT_EQ(board[Sq("e1")], KING | WHITE);
    EXPECT_EQ(board[Sq("e5")], PAWN);
    EXPECT_EQ(board[Sq("e8")], KING);
    EXPECT_EQ(board[Sq("a2")], EMPTY);   // after the end line
    EXPECT_EQ(board[Sq("d2")], EMPTY);   // the old position is gone
    EXPECT_EQ(pieceCount[WHITE], 2);
    EXPECT_EQ(pieceCount[BLACK], 2);
    EXPECT_EQ(sideToMove, WHITE);
    EXPECT_EQ(ply, 0);
    // Both kings stand on their home squares, but without rooks there is no right to castle.
    EXPECT_EQ(castlingRights[0], 0);
    EXPECT_EQ(hashKey[0], KeyFromScratch());
}

TEST_F(Edit, ErrorsAndIgnoredLines) {
    Setup(kStartFen);
    // Second piece on e4, lower-case letters, squares off the board and
    // unknown first letters: only the occupied square is reported.
    const std::string out = Edited("Pe4\nPe4\npe3\nPi4\nPe9\nPE4\nXe4\nP\n\nKa1\n.\n");
    // The message shows the piece with the letter of the current colour put in front: the input
    // was Pe4, the report says WPe4.
    EXPECT_EQ(out, "\nERROR: wrong square in piece 'WPe4'\n");
    EXPECT_EQ(board[Sq("e4")], PAWN | WHITE);
    EXPECT_EQ(board[Sq("e3")], EMPTY);
    EXPECT_EQ(board[Sq("a1")], KING | WHITE);
    // There was no # line, yet only the new pawn and king are counted: edit mode starts from an
    // empty board.
    EXPECT_EQ(pieceCount[WHITE], 2);
}

TEST_F(Edit, SeventeenthPieceIsRefused) {
    Setup(kStartFen);
    std::string lines;
    // Eight pawns on the second rank and eight knights on the third make sixteen. The queen is
    // refused although d4 is empty, with the same message as for a bad square.
    for (char f = 'a'; f <= 'h'; ++f) lines += std::string("P") + f + "2\n" + "N" + f + "3\n";
    lines += "Qd4\n.\n";
    EXPECT_EQ(Edited(lines), "\nERROR: wrong square in piece 'WQd4'\n");
    EXPECT_EQ(pieceCount[WHITE], 16);
    EXPECT_EQ(board[Sq("d4")], EMPTY);
}

TEST_F(Edit, CastlingRightsForPiecesOnHomeSquaresAndKeptSide) {
    Setup("4k3/8/8/8/8/8/8/4K3 b - - 0 1");   // black to move before edit
    EXPECT_EQ(Edited("Ke1\nRa1\nRh2\nc\nKe8\nRh8\nRa8\n.\n"), "\n");
    EXPECT_EQ(sideToMove, BLACK);
    // The white rook on h2 is not at home, so White keeps only the queen-side right from a1. Black
    // has the king and both rooks in place.
    EXPECT_EQ(castlingRights[0], CASTLE_WQ | CASTLE_BK | CASTLE_BQ);
    EXPECT_EQ(hashKey[0], KeyFromScratch());

    // The end of input finishes edit mode in the same way.
    Setup(kStartFen);
    // The black king on e7 costs Black the right that the rook on h8 would give, which leaves only
    // White's king side.
    EXPECT_EQ(Edited("Ke1\nRh1\nc\nKe7\nRh8\n"), "\n");
    EXPECT_EQ(sideToMove, WHITE);
    EXPECT_EQ(castlingRights[0], CASTLE_WK);
    EXPECT_EQ(hashKey[0], KeyFromScratch());
}

TEST_F(Edit, KeysAgreeWithPositionsReachedByMoves) {
    // Edit a position with black to move and compare it with the same
    // position reached by a move from an edited one.
    Setup("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    Edited("Ke1\nRh1\nPd3\nc\nKe8\n.\n");
    const uint64_t edited = hashKey[0];
    Setup(kStartFen);
    Edited("Ke1\nRh1\nPd2\nc\nKe8\n.\n");
    // A single step is used because a double step could bring in an en passant square that the
    // edited position lacks.
    Play({"d2d3"});
    EXPECT_EQ(hashKey[ply], edited);
}

TEST_F(Edit, PieceTextErrors) {
    struct Case {
        const char* text;
        const char* output;
    };
    // Colour, piece letter and square are checked in that order, and the first fault is the one
    // reported. "W" therefore fails on the missing piece letter, and "WP" on the missing square.
    const Case cases[] = {
        {"XPe4", "ERROR: Unknown color in piece 'XPe4'\n"},
        {"", "ERROR: Unknown color in piece ''\n"},
        {"WXe4", "ERROR: unknown piece in piece 'WXe4'\n"},
        {"W", "ERROR: unknown piece in piece 'W'\n"},
        {"WPi4", "ERROR: wrong square in piece 'WPi4'\n"},
        {"WPe9", "ERROR: wrong square in piece 'WPe9'\n"},
        {"WPe0", "ERROR: wrong square in piece 'WPe0'\n"},
        {"WP", "ERROR: wrong square in piece 'WP'\n"},
        {"WPe", "ERROR: wrong square in piece 'WPe'\n"},
        {"wpE4", ""},   // letters in either case
        {"bKa8", ""},
    };
    Setup("8/8/8/8/8/8/8/8 w - - 0 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CaptureOutput([&] { PlacePieceFromText(c.text); }), c.output);
    }
    EXPECT_EQ(board[Sq("e4")], PAWN | WHITE);
    EXPECT_EQ(board[Sq("a8")], KING);
    // The board is not cleared between rows, so this also shows that the refused texts placed
    // nothing.
    EXPECT_EQ(pieceCount[WHITE] + pieceCount[BLACK], 2);
}

TEST_F(Edit, UndoAndRemoveLines) {
    Setup(kStartFen);
    EXPECT_EQ(TakenBack(""), "ERROR: no moves to take back\n");

    Play({"e2e4", "e7e5"});
    // Without a number one move is taken back.
    EXPECT_EQ(TakenBack(""), "Undoing move 1... e7-e5 \n");
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(sideToMove, BLACK);

    Play({"e7e5"});
    EXPECT_EQ(TakenBack("2"), "Undoing move 1... e7-e5 \nUndoing move 1. e2-e4 \n");
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(board[Sq("e2")], PAWN | WHITE);

    Play({"e2e4", "e7e5", "g1f3"});
    EXPECT_EQ(TakenBack("0"), "");
    EXPECT_EQ(TakenBack("-2"), "");
    EXPECT_EQ(TakenBack("x"), "Undoing move 2. g1-f3 \n");        // not a number: one move
    EXPECT_EQ(TakenBack("65537"), "Undoing move 1... e7-e5 \n");   // read as 16 bits: 1
    // One move is left on the record here, so these two make three. A count of 5 then stops at the
    // start of the game.
    Play({"e7e5", "g1f3"});
    EXPECT_EQ(TakenBack("5"),
              "Undoing move 2. g1-f3 \nUndoing move 1... e7-e5 \nUndoing move 1. e2-e4 \n");
    EXPECT_EQ(ply, 0);
    // The four calls of Play entered 2, 1, 3 and 2 moves.
    EXPECT_EQ(moveCount, 8);   // take-back leaves the count alone
}

TEST_F(Edit, UndoNumbersARecordThatStartedWithBlack) {
    Setup("4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1");
    // Black's first move is number 1 although it opens the record, so White's reply already
    // belongs to move 2.
    Play({"e7e5", "e2e4", "e8d7"});
    EXPECT_EQ(TakenBack("3"),
              "Undoing move 2... e8-d7 \nUndoing move 2. e2-e4 \nUndoing move 1... e7-e5 \n");
}

TEST_F(Edit, GameListing) {
    // Each entry is seven characters wide and fills its eight bytes with the terminator.
    for (int i = 0; i < 10; ++i) std::snprintf(moveText[i], 8, " m%02d   ", i);
    EXPECT_EQ(CaptureOutput([] { PrintGameListing(0, 9); }),
              "  1.  m00     m01     2.  m02     m03     3.  m04     m05     4.  m06     m07   \n"
              "  5.  m08     m09   \n");
    // Numbers go with even indices as index / 2 + 1: index 3 is a black move and gets none, index
    // 4 gets 3.
    EXPECT_EQ(CaptureOutput([] { PrintGameListing(3, 4); }), "  m03     3.  m04   \n");
    // An empty range still prints the closing newline.
    EXPECT_EQ(CaptureOutput([] { PrintGameListing(5, 4); }), "\n");
}
