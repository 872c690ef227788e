// The announcement in coordinate notation: from and to squares, the
// promotion letter, castling as the king's move; the record keeps the
// engine's own texts.
#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "game_fixture.h"
#include "xboard/move_cycle_steps.h"

namespace {

// Formats moves inside the test process and compares the two notations that coordinate_moves
// switches between. Announce makes the side to move the engine's side, picks the wanted move from
// the generated list and returns its text without playing it, so one position serves both
// notations. The last test does play a move, to show that the game record is not touched by the
// switch.
class Coordinates : public GameTest {
protected:
    // Announces the legal move from..to (with that promotion kind, 0 for
    // none) as the engine playing the side to move would.
    static std::string Announce(const char* from, const char* to, PieceCode promotionKind = 0) {
        SetEngineSide(sideToMove);
        SetForceMode(0);
        Move* list = nullptr;
        int count = 0;
        GenerateMoves(list, count);
        // Stays as the result when no generated move fits, so the failed comparison says so.
        std::string text = "<no such move>";
        for (int i = 0; i < count; ++i) {
            const Move& m = list[i];
            if (m.from != Sq(from) || m.to != Sq(to)) continue;
            // With kind 0 the first move between the two squares is taken, so a promotion case has
            // to name its piece.
            if (promotionKind != 0 && !(m.promotion & promotionKind)) continue;
            // Room for the seven characters of the engine's notation and the closing null.
            char buffer[8];
            FormatAnnouncedMove(m, buffer);
            text = buffer;
            break;
        }
        if (count > 0) FreeMoveList(list);
        return text;
    }
};

TEST_F(Coordinates, EveryKindOfMove) {
    struct Case {
        const char* label;
        const char* fen;
        const char* from;
        const char* to;
        PieceCode promotion;
        const char* coordinate;
        const char* engineText;   // the default announcement of the same move
    };
    // The pawn on e7 can both push to e8 and take on d8, so those two cases need the target square
    // as well as the piece to find their move.
    const Case cases[] = {
        {"pawn push", kStartFen, "e2", "e4", 0, "e2e4", " e2-e4 "},
        {"knight move", kStartFen, "g1", "f3", 0, "g1f3", " g1-f3 "},
        {"capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, "e4d5", " e4xd5 "},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", 0, "e5d6", " e5xd6 "},
        {"white king side", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, "e1g1", "  0-0  "},
        {"white queen side", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1", "c1", 0, "e1c1", " 0-0-0 "},
        {"black king side", "4k2r/8/8/8/8/8/8/4K3 b k - 0 1", "e8", "g8", 0, "e8g8", "  0-0  "},
        {"black queen side", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8", "c8", 0, "e8c8", " 0-0-0 "},
        {"queen promotion", "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", "e8", QUEEN, "e7e8q", " e7-e8q"},
        {"knight promotion by capture", "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", "d8", KNIGHT, "e7d8n",
         " e7xd8n"},
        {"black rook promotion", "k7/8/8/8/8/8/6p1/K7 b - - 0 1", "g2", "g1", ROOK, "g2g1r", " g2-g1r"},
        {"black bishop promotion", "k7/8/8/8/8/8/6p1/K7 b - - 0 1", "g2", "g1", BISHOP, "g2g1b", " g2-g1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Setup(c.fen);
        coordinate_moves = 1;
        EXPECT_EQ(Announce(c.from, c.to, c.promotion), c.coordinate);
        coordinate_moves = 0;
        EXPECT_EQ(Announce(c.from, c.to, c.promotion), c.engineText);
    }
}

TEST_F(Coordinates, RecordKeepsTheEngineNotation) {
    Setup("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    coordinate_moves = 1;
    SetEngineSide(WHITE);
    SetForceMode(0);
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    Move castling;
    for (int i = 0; i < count; ++i)
        if (list[i].flags & MOVE_CASTLE_KING) castling = list[i];
    if (count > 0) FreeMoveList(list);
    // A move that was never assigned still has from 0, so this shows that castling was found
    // before it is played.
    ASSERT_NE(castling.from, 0);
    CaptureOutput([&] { PlayGameMove(castling); });
    // Entry 0 is the first move of the game. It must read "  0-0  " although the announcement of
    // the same move would be "e1g1".
    EXPECT_STREQ(RecordedMoveText(0), "  0-0  ");
}

}  // namespace
