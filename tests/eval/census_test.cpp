/*
 * Feeds positions to the material census and checks the pair bonuses, piece values and material
 * flags that it leaves in global variables. Run loads a FEN, calls MaterialCensus for the current
 * engine side and keeps its answer in drawish, after which the tests read that answer and the
 * globals. Engine side, settings and earlier bonuses are inputs, so they have to be set before
 * Run. The state carries over from one Run to the next within a test, which some tests use on
 * purpose; the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/setup.h"
#include "eval/values.h"
#include "game/game.h"
#include "support/capture_output.h"

namespace {

class Census : public testing::Test {
protected:
    void SetUp() override {
        Reset();
        Quietly([] { SetUpTablesForTools(2024); });
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        RestoreSettingDefaults();
        ResetEvalState();
        ResetPositionState();
        ResetCoreState();
        // The expected numbers rest on a pawn value of 80. Half of it, 40, is the bonus unit, so a
        // bishop rises from 325 to 365 and a rook from 500 to 540.
        pawn_value = pawn_value_endgame = 80;
        use_insuf_draw = 0;
        endgameReached = 0;
        drawish = false;
        SetEngineSide(BLACK);
    }
    // The census's answer of the last Run: drawn-looking material.
    static inline bool drawish = false;
    static void Run(const char* fen) {
        bool ok = false;
        Quietly([&] { ok = SetupFromFen(fen); });
        // A failed ASSERT returns from Run alone. The calling test goes on, and drawish still
        // holds the answer of the run before.
        ASSERT_TRUE(ok) << fen;
        drawish = MaterialCensus(engineSide);
    }
};

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST_F(Census, StartPositionOnlyFixesTheExchangeBonus) {
    // There is no reset between the two sides, so the second pass also shows that a census of the
    // same position for the other side disturbs nothing.
    for (Colour side : {BLACK, WHITE}) {
        SetEngineSide(side);
        Run(kStart);
        EXPECT_EQ(exchangeBonus, 40);
        EXPECT_EQ(bishopBonus, 1);
        EXPECT_EQ(bishopBonusDouble, 0);
        EXPECT_EQ(rookBonus, 0);
        EXPECT_EQ(pawnsDoubled, 0);
        EXPECT_EQ(insufficientMaterial + drawish + futilePosition, 0);
        EXPECT_EQ(bareKing[0] + bareKing[1] + pawnsOnly[0] + pawnsOnly[1], 0);
        EXPECT_EQ(pieceValue[BISHOP | WHITE], 365);
        EXPECT_EQ(pieceValue[BISHOP | BLACK], 365);
        EXPECT_EQ(pieceValue[PAWN | WHITE], 80);
    }
}

TEST_F(Census, BonusesFollowTheEnginesPairs) {
    struct Case {
        const char* name;
        Colour engine;
        const char* fen;
        int bishopBefore, doubleBefore, rookBefore;
        int bishop, bishopDouble, rook;
        int bishopValue, rookValue;
    };
    // The bonus adds 40 to a bishop, and the double mark adds another 40 when the bonus is set as
    // well: 325 + 80 = 405 against a queen. With the bonus off, the mark alone leaves 325. Falling
    // to one bishop clears both marks, and falling to one rook clears the rook's.
    const Case cases[] = {
        {"bishops against more knights", WHITE, "4k3/8/8/2n1n3/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0, 1, 0, 0, 365, 500},
        {"one bishop left loses the bonus", WHITE, "4k3/8/8/2n1n3/8/8/8/4KB2 w - - 0 1", 1, 1, 0, 0, 0, 0, 325, 500},
        {"bishops against more rooks", BLACK, "2b1kb2/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0, 1, 0, 0, 365, 500},
        {"rooks against a queen", BLACK, "r3k2r/8/8/8/8/8/8/3QK3 w - - 0 1", 1, 0, 0, 0, 0, 1, 325, 540},
        {"rooks against more bishops", WHITE, "4k3/8/8/8/2b1b3/8/8/R3K2R w - - 0 1", 1, 0, 0, 0, 0, 1, 325, 540},
        {"one rook left loses the bonus", WHITE, "3qk3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 1, 0, 0, 0, 325, 500},
        {"bishops against a queen", WHITE, "3qk3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 1, 0, 0, 1, 1, 0, 405, 500},
        {"double mark without the bonus", WHITE, "3qk3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0, 0, 1, 0, 325, 500},
        {"the opponent's pair earns nothing", WHITE, "2b1kb2/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0, 0, 0, 0, 325, 500},
        {"a kept bonus stays", BLACK, kStart, 1, 0, 0, 1, 0, 0, 365, 500},
    };
    for (const Case& c : cases) {
        SetEngineSide(c.engine);
        // The census builds on the marks it finds, so the starting values are part of the case:
        // against a queen the bishop bonus stays at 1 if it was 1 and at 0 if it was 0.
        bishopBonus = c.bishopBefore;
        bishopBonusDouble = c.doubleBefore;
        rookBonus = c.rookBefore;
        Run(c.fen);
        EXPECT_EQ(bishopBonus, c.bishop) << c.name;
        EXPECT_EQ(bishopBonusDouble, c.bishopDouble) << c.name;
        EXPECT_EQ(rookBonus, c.rook) << c.name;
        EXPECT_EQ(pieceValue[BISHOP | WHITE], c.bishopValue) << c.name;
        // The engine's own pieces decide about the bonus, but the raised value applies to bishops
        // of both colours.
        EXPECT_EQ(pieceValue[BISHOP | BLACK], c.bishopValue) << c.name;
        EXPECT_EQ(pieceValue[ROOK | BLACK], c.rookValue) << c.name;
    }
}

TEST_F(Census, LastPawnDoublesThePawnValuesOnce) {
    endgameReached = 1;
    Run("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(pawnsDoubled, 1);
    // The settings keep the values they were given; the piece values double.
    EXPECT_EQ(pawn_value, 80);
    EXPECT_EQ(pawn_value_endgame, 80);
    EXPECT_EQ(pieceValue[PAWN | WHITE], 160);
    EXPECT_EQ(pieceValue[PAWN | BLACK], 160);
    // The table holds 160 on this square. The divisor follows the doubled pawn value, 1000 / 160 =
    // 6, which gives 26; the undoubled 80 would give 1000 / 80 = 12 and so 13.
    EXPECT_EQ(workKingTable[MakeSquare(4, 5)], 160 / 6);  // divisor 1000 / 160
    EXPECT_EQ(pawnsOnly[WHITE], 1);
    EXPECT_EQ(bareKing[BLACK], 1);
    EXPECT_EQ(bareKing[WHITE], 0);
    EXPECT_EQ(pawnsOnly[BLACK], 0);

    // The same material counted again must not double again: 160 stays and does not become 320.
    Run("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(pieceValue[PAWN | WHITE], 160);
    // Doubled once: the pawn values never grow beyond twice the settings.
    Run("4k3/4p3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(pieceValue[PAWN | BLACK], 160);
    // With pawns again (another position), still doubled.
    Run("4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(pieceValue[PAWN | BLACK], 160);
    // Flags that the census sets are never cleared by it.
    EXPECT_EQ(pawnsOnly[WHITE], 1);
    EXPECT_EQ(bareKing[BLACK], 1);
    // Set by the position in which black had the lone pawn, and kept here although white has a
    // pawn again.
    EXPECT_EQ(bareKing[WHITE], 1);
}

TEST_F(Census, PawnsOnlyAndBareKings) {
    SetEngineSide(WHITE);
    // White has nothing but pawns beside its king, while black's rook rules out the flag for
    // black. Five pawns are left, so the doubling for the last pawn does not start.
    Run("r3k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1");
    EXPECT_EQ(pawnsOnly[WHITE], 1);
    EXPECT_EQ(pawnsOnly[BLACK], 0);
    EXPECT_EQ(bareKing[WHITE] + bareKing[BLACK], 0);
    EXPECT_EQ(pawnsDoubled, 0);
}

TEST_F(Census, InsufficientAndDrawishMaterial) {
    struct Case {
        const char* name;
        const char* fen;
        int insufDraw, endgame;
        int insufficient, drawish;
    };
    // Insufficient material needs the setting, the endgame and no more than a single minor piece
    // on the board; switching off either condition gives 0 for the same knight. The engine is
    // black throughout, and the drawn-looking rows are not symmetric: a white rook against a black
    // bishop counts, the reverse does not. Swapping the colours in a row therefore changes its
    // meaning.
    const Case cases[] = {
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1, 1, 1, 0},
        {"king and knight", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 1, 1, 1, 0},
        {"king and bishop", "4k3/8/8/8/8/2b5/8/4K3 w - - 0 1", 1, 1, 1, 0},
        {"knight, setting off", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 0, 1, 0, 0},
        {"knight, middle game", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 1, 0, 0, 0},
        {"king and rook", "4k3/8/8/8/8/8/8/4KR2 w - - 0 1", 1, 1, 0, 0},
        {"king and pawn", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1, 1, 0, 0},
        {"two bishops", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 1, 1, 0, 0},
        {"bishop each", "2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", 1, 1, 0, 0},
        {"rook each", "r3k3/8/8/8/8/8/8/4K2R w - - 0 1", 0, 0, 0, 1},
        {"two white rooks", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 0, 0, 1},
        {"white rook, black bishop", "2b1k3/8/8/8/8/8/8/4K2R w - - 0 1", 0, 0, 0, 1},
        {"black rook, white bishop", "r3k3/8/8/8/8/8/8/4KB2 w - - 0 1", 0, 0, 0, 0},
        {"two black bishops", "2b1kb2/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 0, 1},
        {"two white bishops", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0, 0},
        {"knight each", "1n2k3/8/8/8/8/8/8/4KN2 w - - 0 1", 0, 0, 0, 1},
        {"rook and pawn", "4k3/8/8/8/8/8/4P3/4K2R w - - 0 1", 0, 0, 0, 0},
        {"three rooks", "r3k3/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The census does not clear flags it has set, so without this reset an early case would
        // leak into the later ones. The case's own settings follow the resets, which would
        // otherwise overwrite them.
        ResetEvalState();
        RestoreSettingDefaults();
        pawn_value = pawn_value_endgame = 80;
        use_insuf_draw = c.insufDraw;
        endgameReached = c.endgame;
        Run(c.fen);
        EXPECT_EQ(insufficientMaterial, c.insufficient) << c.name;
        EXPECT_EQ(drawish, c.drawish != 0) << c.name;
        // The global mark has to agree with the answer that the census returned.
        EXPECT_EQ(futilePosition, c.drawish) << c.name;
    }
}
