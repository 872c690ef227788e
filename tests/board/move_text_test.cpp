/*
 * Checks the fixed-width text of a move: seven characters padded with blanks, then a terminator.
 * The text depends on the move and also on the engine's side and force mode, so the tests set up a
 * position, set that shared state, take a move from the generated list and compare its text. The
 * first tests format moves directly through one helper; a later one plays moves and reads their
 * texts back from the game record. The last feeds in records that no generator would produce.
 */
#include "board_fixture.h"

#include <cstring>

#include "board/move_text.h"

namespace {

using MoveTextTest = BoardTest;

std::string Text(const Move& m) {
    // Twice the eight bytes a text may use, so a write one byte too far lands in this array and
    // shows as a lost '?' at index 8.
    char buffer[16];
    std::memset(buffer, '?', sizeof buffer);
    FormatMoveText(m, GameTextContext(), buffer);
    EXPECT_EQ(buffer[7], '\0');
    EXPECT_EQ(buffer[8], '?') << "wrote past the eight bytes";
    return buffer;
}

TEST_F(MoveTextTest, CaptureSeparatorDependsOnWhoseMoveAndForceMode) {
    struct Case {
        Colour engine;
        int force;
        const char* text;
    };
    const Case cases[] = {
        {WHITE, 0, " e4xd5 "},   // the engine's own capture in play
        {WHITE, 1, " e4-d5 "},   // entered in force mode
        {BLACK, 0, " e4-d5 "},   // the opponent's capture
        {BLACK, 1, " e4-d5 "},
    };
    Fen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    // One list serves all four cases: the moves stay the same, and only the engine's side and
    // force mode change between the calls.
    const std::vector<Move> moves = Generate();
    for (const Case& c : cases) {
        SetEngineSide(c.engine);
        SetForceMode(c.force);
        EXPECT_EQ(Text(FindMove(moves, "e4d5")), c.text);
        // A quiet move always shows '-'.
        EXPECT_EQ(Text(FindMove(moves, "e4e5")), " e4-e5 ");
    }
}

TEST_F(MoveTextTest, PiecesAndPromotionsAreWrittenWithBlanks) {
    const std::vector<Move> start = Generate();
    EXPECT_EQ(Text(FindMove(start, "g1f3")), " g1-f3 ");
    EXPECT_EQ(Text(FindMove(start, "h2h4")), " h2-h4 ");

    Fen("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    SetEngineSide(WHITE);
    SetForceMode(0);
    const std::vector<Move> moves = Generate();
    EXPECT_EQ(Text(FindMove(moves, "e7e8q")), " e7-e8 ");
    // The knight promotion reads the same as the queen promotion above, since the text does not
    // name the promoted piece.
    EXPECT_EQ(Text(FindMove(moves, "e7e8n")), " e7-e8 ");
    EXPECT_EQ(Text(FindMove(moves, "e7d8r")), " e7xd8 ");
    EXPECT_EQ(Text(FindMove(moves, "e1f2")), " e1-f2 ");
}

TEST_F(MoveTextTest, CastlingTextsDependOnTheEnginesColour) {
    struct Case {
        Colour engine;
        const char* fen;
        const char* move;
        const char* text;
    };
    // Castling by the engine's own colour is written with zeros, the other side's as the king's
    // squares. Padding keeps the width: 2 + 3 + 2 for the short form, 1 + 5 + 1 for the long.
    const Case cases[] = {
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", " e1-g1 "},
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", " e1-c1 "},
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "  0-0  "},
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", " 0-0-0 "},
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "  0-0  "},
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", " 0-0-0 "},
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", " e8-g8 "},
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", " e8-c8 "},
    };
    for (const Case& c : cases) {
        Fen(c.fen);
        SetEngineSide(c.engine);
        EXPECT_EQ(Text(FindMove(Generate(), c.move)), c.text) << c.fen << " " << c.move;
    }
}

// The record's texts are those of the turn each move was made in (the
// engine plays white, not in force mode), whatever the engine's side and
// force mode are when the record is read.
TEST_F(MoveTextTest, MakeMoveRecordsTheTextOfTheMove) {
    struct Case {
        const char* fen;
        const char* first;
        const char* second;
        const char* firstText;
        const char* secondText;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "e8e7", " e4xd5 ", " e8-e7 "},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "e8c8", "  0-0  ", " e8-c8 "},
    };
    for (const Case& c : cases) {
        SetEngineSide(WHITE);
        SetForceMode(0);
        Fen(c.fen);
        Play(c.first);
        Play(c.second);
        // Both settings are switched before reading. A text built now from the current state would
        // give " e4-d5 " for the first capture instead of " e4xd5 ".
        SetEngineSide(BLACK);
        SetForceMode(1);
        EXPECT_STREQ(RecordedMoveText(0), c.firstText) << c.fen;
        EXPECT_STREQ(RecordedMoveText(1), c.secondText) << c.fen;
    }
    // Out-of-range plies read as an empty text.
    EXPECT_STREQ(RecordedMoveText(-1), "");
    EXPECT_STREQ(RecordedMoveText(HISTORY_PLIES), "");
}

// Texts stay seven characters whatever the move record holds.
TEST_F(MoveTextTest, OddRecordsStayInsideTheBuffer) {
    const Move odd[] = {
        Move{0, 0, 0, 0, 0},
        Move{200, 151, 0, 0, MOVE_CAPTURE},
        Move{Sq("e2"), Sq("e4"), 0, 7, 0},
    };
    // A size of seven also rules out a terminator written too early, which the checks inside the
    // helper would not notice.
    for (const Move& m : odd) EXPECT_EQ(Text(m).size(), 7u);
}

}  // namespace
