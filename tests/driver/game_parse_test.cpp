/*
 * Sends move texts through ParseMoveText and checks the printed answer, the recorded text, the
 * ply, the move count and the piece on a chosen square. A table of positions and texts covers the
 * bulk of it, and the reading of a text there depends on the engine's colour and on force mode.
 * The parser plays into global state, so each row starts from a full reset. The remaining tests
 * deal with the long castling flag, empty text, a full game record and odd or very long words.
 */
#include <cstring>
#include <string>

#include "board/make_move.h"
#include "board/move_text.h"
#include "board/types.h"
#include "eval/setup.h"
#include "eval/values.h"
#include "game/game.h"
#include "game_fixture.h"
#include "xboard/move_cycle.h"
#include "xboard/move_parse.h"
#include "xboard/xboard.h"

namespace {

class Parse : public GameTest {
protected:
    // Parses text from a 256-byte buffer as the command loop hands it over.
    static std::string Parsed(const char* text) {
        // For a shorter text strncpy fills the rest of the range with zeros, so nothing of an
        // earlier word remains. The last byte of the buffer is never written here and has to be
        // zero already when a text takes up the whole range.
        std::strncpy(commandWord, text, LINE_SIZE - 1);
        return CaptureOutput([] { ParseMoveText(commandWord); });
    }
};

// recordText also selects the outcome: when set, exactly one move must have been played; when
// null, ply and count must be unchanged, and destination names a square where the piece must still
// stand. A castling row may name the rook's square, as the one with d1 does, to show that the rook
// moved as well.
struct ParseCase {
    const char* name;
    const char* fen;
    Colour engine;
    int force;
    const char* text;
    const char* output;        // exact output
    const char* recordText;    // moveText of the move played, nullptr: nothing played
    const char* destination;   // square whose piece is checked
    PieceCode piece;           // expected piece there
};

// In force mode a text is rebuilt from its first four characters with a dash in the middle: e2e4
// becomes e2-e4, but e2-e4 becomes e2--e, which matches no move. With force mode off, a text that
// already has a dash is left alone. Castling by the engine's colour in force mode is recorded as
// 0-0 or 0-0-0, otherwise as the king's move, such as e1-g1.
const ParseCase kParseCases[] = {
    // The interface's moves for the engine's opponent (force mode off).
    {"coordinate move", kStartFen, BLACK, 0, "e2e4", "", " e2-e4 ", "e4", PAWN | WHITE},
    {"king-side castling letters", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", BLACK, 0, "O-O", "", " e1-g1 ",
     "g1", KING | WHITE},
    {"queen-side castling letters", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", BLACK, 0, "O-O-O", "", " e1-c1 ",
     "d1", ROOK | WHITE},
    {"castling for an engine playing white", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", WHITE, 0, "O-O", "",
     " e8-g8 ", "g8", KING},
    {"illegal move", kStartFen, BLACK, 0, "e2e5", "Error (ambiguous move): e2-e5\nIllegal move: e2e5\n",
     nullptr, "e2", PAWN | WHITE},
    {"from-square only plays the first move from it", kStartFen, BLACK, 0, "e2", "", " e2-e3 ", "e3",
     PAWN | WHITE},
    {"text with a dash is compared as it is", kStartFen, BLACK, 0, "e2-e4", "", " e2-e4 ", "e4", PAWN | WHITE},
    {"promotion without a letter is the queen", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", BLACK, 0, "e7e8", "",
     " e7-e8 ", "e8", QUEEN | WHITE},
    {"knight promotion honoured", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", BLACK, 0, "e7e8n", "", " e7-e8 ", "e8",
     KNIGHT | WHITE},
    {"rook promotion, capital letter", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", BLACK, 0, "e7e8R", "", " e7-e8 ", "e8",
     ROOK | WHITE},
    {"bishop promotion with capture", "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", BLACK, 0, "e7d8b", "", " e7-d8 ",
     "d8", BISHOP | WHITE},
    {"promotion letter on an ordinary move", kStartFen, BLACK, 0, "e2e4q",
     "Error (ambiguous move): e2-e4\nIllegal move: e2e4q\n", nullptr, "e2", PAWN | WHITE},

    // Force mode: the interface enters both sides.
    {"force mode, opponent's colour, under-promotion", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", BLACK, 1, "e7e8n",
     "", " e7-e8 ", "e8", KNIGHT | WHITE},
    {"force mode, engine's colour, under-promotion", "k7/8/8/8/8/8/4p3/7K b - - 0 1", BLACK, 1, "e2e1r", "",
     " e2-e1 ", "e1", ROOK},
    {"force mode, engine's colour, no letter", "k7/8/8/8/8/8/4p3/7K b - - 0 1", BLACK, 1, "e2e1", "",
     " e2-e1 ", "e1", QUEEN},
    {"force mode king-side castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", BLACK, 1, "e8g8", "", "  0-0  ",
     "g8", KING},
    {"force mode queen-side castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", BLACK, 1, "e8c8", "", " 0-0-0 ",
     "c8", KING},
    // King-side castling blocked by a checked f8, queen-side legal: 0-0
    // must not be read as the beginning of 0-0-0.
    {"0-0 never plays queen-side", "r3k2r/8/8/8/8/8/8/R3KR2 b Qkq - 0 1", BLACK, 1, "e8g8",
     "Error (ambiguous move): 0-0\nIllegal move: e8g8\n", nullptr, "e8", KING},
    {"force mode converts a dash text again", kStartFen, BLACK, 1, "e2-e4",
     "Error (ambiguous move): e2--e\nIllegal move: e2-e4\n", nullptr, "e2", PAWN | WHITE},
    {"king move without the right is an ordinary move", "r3k2r/8/8/8/8/8/8/R3K2R b KQ - 0 1", BLACK, 1,
     "e8g8", "Error (ambiguous move): e8-g8\nIllegal move: e8g8\n", nullptr, "e8", KING},

    // Positions that chess cannot reach are refused.
    {"missing king", "8/8/8/8/8/8/4P3/4K3 w - - 0 1", BLACK, 0, "e2e4",
     "Error (ambiguous move): e2-e4\nIllegal move: e2e4\n", nullptr, "e2", PAWN | WHITE},
    {"side not to move in check", "4k2R/8/8/8/8/8/4P3/4K3 w - - 0 1", BLACK, 0, "e2e4",
     "Error (ambiguous move): e2-e4\nIllegal move: e2e4\n", nullptr, "e2", PAWN | WHITE},
};

}  // namespace

TEST_F(Parse, MoveTexts) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        // The fixture resets once per test, not once per row, so the steps of SetUp are repeated
        // here in the same order before the position is set up.
        ResetAll();
        CaptureOutput([] { SetUpTablesForTools(12345); });
        Setup(c.fen);
        SetEngineSide(c.engine);
        SetForceMode(c.force);
        // The ply before the move is also the index under which the move is recorded.
        const int startPly = ply;
        EXPECT_EQ(Parsed(c.text), c.output);
        if (c.recordText != nullptr) {
            EXPECT_EQ(ply, startPly + 1);
            EXPECT_STREQ(RecordedMoveText(startPly), c.recordText);
            EXPECT_EQ(moveCount, 1);
        } else {
            EXPECT_EQ(ply, startPly);
            EXPECT_EQ(moveCount, 0);
        }
        // Comparing as int makes a mismatch print as piece numbers.
        EXPECT_EQ(static_cast<int>(board[Sq(c.destination)]), static_cast<int>(c.piece));
    }
}

TEST_F(Parse, QueenSideCastlingOfTheEngineColourSetsTheFlag) {
    Setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    SetEngineSide(WHITE);
    SetForceMode(1);
    // White castles on the king side first, which must leave the flag alone; it also passes the
    // turn to Black for the next text.
    EXPECT_EQ(Parsed("e1g1"), "");
    EXPECT_EQ(longCastlingFlag, 0);
    EXPECT_EQ(Parsed("e8c8"), "");   // black is not the engine's colour: a king move
    EXPECT_EQ(longCastlingFlag, 0);
    // Engine side and force mode are not set again. The text 0-0-0 expected below depends on both,
    // so they have to outlast the new position.
    Setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(Parsed("e1c1"), "");
    EXPECT_EQ(longCastlingFlag, 1);
    EXPECT_STREQ(RecordedMoveText(0), " 0-0-0 ");
}

TEST_F(Parse, EmptyTextIsIgnoredOnceAfterInitialisation) {
    Setup(kStartFen);
    ignoreEmptyMove = 1;
    // The first empty text is swallowed and uses up the flag, so the second one is reported as an
    // error.
    EXPECT_EQ(Parsed(""), "");
    EXPECT_EQ(ignoreEmptyMove, 0);
    EXPECT_EQ(Parsed(""), "Error: (move required)\n");
    EXPECT_EQ(ply, 0);
}

TEST_F(Parse, GameTooLongRefusesFurtherMoves) {
    Setup(kStartFen);
    SetEngineSide(BLACK);
    SetForceMode(0);
    // A real move comes first, so that it is Black's turn, index 1 holds valid entries and the
    // move count is 1.
    EXPECT_EQ(Parsed("e2e4"), "");
    // Pretend the record is full: nothing may be written above it.
    ply = MAX_GAME_PLY;
    // No move led to this ply, so its castling and en passant entries are copied from index 1,
    // which belongs to the board as it stands.
    castlingRights[ply] = castlingRights[1];
    enPassantSquare[ply] = enPassantSquare[1];
    // e7e5 would be legal here, so only the full record can be the reason for the refusal.
    EXPECT_EQ(Parsed("e7e5"), "Error (game too long): e7e5\nIllegal move: e7e5\n");
    EXPECT_EQ(ply, MAX_GAME_PLY);
    // Still the one from e2e4: a refused move is not counted.
    EXPECT_EQ(moveCount, 1);
}

TEST_F(Parse, WordsOfAnyLengthStayInTheBuffer) {
    Setup(kStartFen);
    SetEngineSide(BLACK);
    SetForceMode(0);
    // 255 characters are the longest text that a 256-byte buffer can hold with its terminator.
    const std::string longWord(255, 'a');
    const std::string out = Parsed(longWord.c_str());
    // The first line shows only the four characters used for the move, while the second repeats
    // the whole word.
    EXPECT_EQ(out, "Error (ambiguous move): aa-aa\nIllegal move: " + longWord + "\n");
    // These are a lone dash, a single letter, a castling text with one part too many, and a
    // promotion from h7, where a black pawn stands with White to move. The line before the final
    // message may differ, so only "Illegal move: " is looked for.
    for (const char* text : {"-", "z", "O-O-O-O", "h7h8q"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(Parsed(text).find("Illegal move: "), std::string::npos);
        EXPECT_EQ(ply, 0);
    }
}
