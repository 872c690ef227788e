/*
 * Checks the numbers behind the evaluation, from piece values and built-in piece-square tables to
 * the sums per side. Build runs the stages in the order the data needs: piece values first, then
 * the tables scaled by the pawn value, then the evaluation tables made from them.
 * ComputePieceSquareSums finally adds up table entries for the pieces in the lists. The stages
 * pass their results on through globals, so the fixture resets them and fixes the inputs before
 * and after each test. The tests of the built-in tables read fixed values and need no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "board/position.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/values.h"
#include "game/game.h"
#include "support/capture_output.h"
#include "support/squares.h"

namespace {

class Values : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        RestoreSettingDefaults();
        ResetEvalState();
        ResetPositionState();
        ResetCoreState();
        // The defaults these tests rely on, whatever the reset functions cover.
        pawn_value = 80;
        pawn_value_endgame = 80;
        endgameReached = 0;
        longCastlingFlag = 0;
        SetEngineSide(BLACK);
        bishopBonus = 1;
        bishopBonusDouble = 0;
        rookBonus = 0;
        pieceCount[WHITE] = pieceCount[BLACK] = 0;
    }
    // Piece values, scaled tables and evaluation tables for the current inputs.
    static void Build() {
        // The scaling divisor depends on the pawn value in force, so the piece values have to be
        // set before the tables are scaled, and the evaluation tables come last because they
        // contain scaled entries.
        SetPieceValues();
        ScalePieceSquareTables(engineSide);
        CaptureOutput(BuildEvalTables);
    }
};

}  // namespace

TEST_F(Values, PieceValuesByPhaseAndBonus) {
    struct Case {
        const char* name;
        int endgame, bishop, bishopDouble, rook, pawnEnd;
        int pawn, knight, bishopValue, rookValue, queen, king;
    };
    // The bonus unit is 80 / 2 = 40: a bishop is worth 325 + 40 = 365 with the bonus and 325 + 80
    // = 405 with the double one, and a rook 500 + 40 = 540. In the last row the pawn is worth 100,
    // yet the bishop stays at 365 and does not reach 375.
    const Case cases[] = {
        {"defaults, bishop pair bonus", 0, 1, 0, 0, 80, 80, 325, 365, 500, 975, 3200},
        {"no bonus", 0, 0, 0, 0, 80, 80, 325, 325, 500, 975, 3200},
        {"double bishop bonus", 0, 1, 1, 0, 80, 80, 325, 405, 500, 975, 3200},
        {"double mark alone has no effect", 0, 0, 1, 0, 80, 80, 325, 325, 500, 975, 3200},
        {"rook bonus", 0, 0, 0, 1, 80, 80, 325, 325, 540, 975, 3200},
        // The bonus unit stays half the middle-game pawn value.
        {"endgame pawn value", 1, 1, 0, 0, 100, 100, 325, 365, 500, 975, 3200},
    };
    for (const Case& c : cases) {
        endgameReached = c.endgame;
        bishopBonus = c.bishop;
        bishopBonusDouble = c.bishopDouble;
        rookBonus = c.rook;
        pawn_value_endgame = c.pawnEnd;
        pieceValue[7] = 99;  // stale entry of a non-piece code
        SetPieceValues();
        const int expected[6] = {c.pawn, c.knight, c.bishopValue, c.rookValue, c.queen, c.king};
        const PieceCode kinds[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(pieceValue[kinds[k] | WHITE], expected[k]) << c.name << " kind " << int(kinds[k]);
            EXPECT_EQ(pieceValue[kinds[k] | BLACK], expected[k]) << c.name << " kind " << int(kinds[k]);
        }
        int nonZero = 0;
        // Six kinds in two colours make twelve entries. The 99 planted at code 7 would be a
        // thirteenth, so SetPieceValues has to clear codes that stand for no piece.
        for (int code = 0; code < 128; ++code) nonZero += pieceValue[code] != 0;
        EXPECT_EQ(nonZero, 12) << c.name << ": only the twelve piece codes hold values";
    }
}

TEST(BuiltinTables, CellsThatATranscriptionFaultWouldHide) {
    using T = BuiltinTable;
    struct Cell {
        T table;
        Colour colour;
        const char* square;
        int value;
    };
    const Cell cells[] = {
        // pawnTable: the king-side wing is the uneven one.
        {T::Pawn, WHITE, "g7", 0},   {T::Pawn, WHITE, "h7", 16},   {T::Pawn, WHITE, "d7", 6},
        {T::Pawn, WHITE, "f6", -10}, {T::Pawn, WHITE, "g6", 16},   {T::Pawn, WHITE, "h6", -10},
        {T::Pawn, WHITE, "f5", -5},  {T::Pawn, WHITE, "e3", 12},   {T::Pawn, WHITE, "a3", 0},
        {T::Pawn, BLACK, "g2", 0},   {T::Pawn, BLACK, "f3", -10},  {T::Pawn, BLACK, "g3", 16},
        {T::Pawn, BLACK, "h4", -5},  {T::Pawn, BLACK, "e7", 12},   {T::Pawn, BLACK, "d2", 6},
        // pawnTableLong: printed for both colours, black is not white's mirror.
        {T::PawnLong, WHITE, "a7", 0},   {T::PawnLong, WHITE, "b7", 16}, {T::PawnLong, WHITE, "c7", 6},
        {T::PawnLong, WHITE, "e7", 16},  {T::PawnLong, WHITE, "h7", 0},  {T::PawnLong, WHITE, "a6", -10},
        {T::PawnLong, WHITE, "b6", 6},   {T::PawnLong, WHITE, "c6", 16}, {T::PawnLong, WHITE, "d6", 12},
        {T::PawnLong, WHITE, "e6", 0},   {T::PawnLong, WHITE, "c5", -5}, {T::PawnLong, WHITE, "f2", 16},
        {T::PawnLong, BLACK, "a2", 16},  {T::PawnLong, BLACK, "b2", 0},  {T::PawnLong, BLACK, "d2", 6},
        {T::PawnLong, BLACK, "a3", -10}, {T::PawnLong, BLACK, "b3", 16}, {T::PawnLong, BLACK, "c3", -10},
        {T::PawnLong, BLACK, "a4", -5},  {T::PawnLong, BLACK, "e7", 12}, {T::PawnLong, BLACK, "f5", 0},
        // pawnTableEnd: white's value falls toward rank 7; black mirrored.
        {T::PawnEnd, WHITE, "a1", 50}, {T::PawnEnd, WHITE, "h7", 20}, {T::PawnEnd, WHITE, "c4", 35},
        {T::PawnEnd, WHITE, "d8", 0},  {T::PawnEnd, BLACK, "a8", 50}, {T::PawnEnd, BLACK, "h2", 20},
        {T::PawnEnd, BLACK, "c5", 35},
        // knightTable: the f-file breaks the symmetry; one table for both.
        {T::Knight, WHITE, "f6", 7},  {T::Knight, WHITE, "f5", 6},   {T::Knight, WHITE, "f4", 5},
        {T::Knight, WHITE, "c6", 16}, {T::Knight, WHITE, "b7", 0},   {T::Knight, WHITE, "d2", 3},
        {T::Knight, WHITE, "a8", -16}, {T::Knight, BLACK, "f6", 7},  {T::Knight, BLACK, "b2", -3},
        // bishopTable
        {T::Bishop, WHITE, "g5", 14}, {T::Bishop, WHITE, "b5", 13}, {T::Bishop, WHITE, "d5", 17},
        {T::Bishop, WHITE, "b2", 12}, {T::Bishop, WHITE, "d1", 4},  {T::Bishop, WHITE, "a8", 13},
        {T::Bishop, BLACK, "g4", 14}, {T::Bishop, BLACK, "b7", 12}, {T::Bishop, BLACK, "d8", 4},
        // rookTable
        {T::Rook, WHITE, "c5", 2},  {T::Rook, WHITE, "g5", 1}, {T::Rook, WHITE, "h4", 0},
        {T::Rook, WHITE, "f1", 30}, {T::Rook, WHITE, "a2", 8}, {T::Rook, WHITE, "a6", 30},
        {T::Rook, BLACK, "c4", 2},  {T::Rook, BLACK, "a7", 8}, {T::Rook, BLACK, "d8", 30},
        {T::Rook, BLACK, "a1", 30}, {T::Rook, BLACK, "a8", 0},
        // queenTable
        {T::Queen, WHITE, "c6", 16}, {T::Queen, WHITE, "f6", 7}, {T::Queen, WHITE, "f5", 8},
        {T::Queen, WHITE, "d4", 9},  {T::Queen, WHITE, "a1", 0}, {T::Queen, WHITE, "e1", 3},
        {T::Queen, BLACK, "c3", 16}, {T::Queen, BLACK, "f3", 7}, {T::Queen, BLACK, "d8", 3},
        // kingTable: rank 3 repeats the centre values; one table for both.
        {T::King, WHITE, "e4", 110}, {T::King, WHITE, "d5", 160}, {T::King, WHITE, "d3", 160},
        {T::King, WHITE, "a3", 40},  {T::King, WHITE, "b7", 50},  {T::King, WHITE, "h8", 10},
        {T::King, BLACK, "d3", 160}, {T::King, BLACK, "e4", 110},
    };
    for (const Cell& c : cells) {
        const Square s = Sq(c.square);
        EXPECT_EQ(BuiltinTableValue(c.table, c.colour, FileOf(s), RankOf(s)), c.value)
            << "table " << int(c.table) << (c.colour == WHITE ? " white " : " black ") << c.square;
    }
    // File 0 and rank 9 lie off the board. The lookup answers 0 for them and does not read a
    // neighbouring cell.
    EXPECT_EQ(BuiltinTableValue(T::King, WHITE, 0, 4), 0);
    EXPECT_EQ(BuiltinTableValue(T::King, WHITE, 4, 9), 0);
}

TEST(BuiltinTables, PrintedWhiteTablesAreMirroredForBlack) {
    using T = BuiltinTable;
    // PawnLong is left out because its two colours are separate tables and not mirror images.
    for (T table : {T::Pawn, T::PawnEnd, T::Bishop, T::Rook, T::Queen, T::Knight, T::King}) {
        for (int file = 1; file <= 8; ++file) {
            for (int rank = 1; rank <= 8; ++rank) {
                // Black's rank 2 reads white's rank 9 - 2 = 7. Knight and king share one table
                // between the colours, so their rank stays as it is.
                const int mirrorRank = (table == T::Knight || table == T::King) ? rank : 9 - rank;
                EXPECT_EQ(BuiltinTableValue(table, BLACK, file, rank), BuiltinTableValue(table, WHITE, file, mirrorRank))
                    << int(table) << " " << file << rank;
            }
        }
    }
}

TEST_F(Values, ScalingDividesOnlyTheEngineSidesTablesOfThePhase) {
    // Middle game, engine black: black pawnTable and the king table are divided by 12.
    SetPieceValues();
    ScalePieceSquareTables(engineSide);
    // The divisor is 1000 / 80 = 12, so black's 16 becomes 1, while white, the opponent here,
    // keeps its 16.
    EXPECT_EQ(workPawnTable[BLACK][Sq("a7")], 1);
    EXPECT_EQ(workPawnTable[WHITE][Sq("a2")], 16);
    // Integer division cuts toward zero, so a small penalty vanishes and does not turn into -1.
    EXPECT_EQ(workPawnTable[BLACK][Sq("f3")], 0);      // -10 / 12
    EXPECT_EQ(workPawnTable[WHITE][Sq("f6")], -10);
    EXPECT_EQ(workPawnTableLong[BLACK][Sq("a2")], 16);  // not in use
    // 110 / 12 = 9 here and 160 / 12 = 13 on d5. The king table is shared by both colours, so the
    // scaling shows for either king.
    EXPECT_EQ(workKingTable[Sq("e4")], 9);
    EXPECT_EQ(workKingTable[Sq("d5")], 13);
    // The rook table is left whole in the middle game; black's 8 would otherwise be 0.
    EXPECT_EQ(workRookTable[BLACK][Sq("a7")], 8);
    EXPECT_EQ(workKnightTable[Sq("f6")], 7);

    // Engine white after long castling: its pawnTableLong is the divided one.
    SetEngineSide(WHITE);
    longCastlingFlag = 1;
    ScalePieceSquareTables(engineSide);
    EXPECT_EQ(workPawnTableLong[WHITE][Sq("a2")], 1);
    EXPECT_EQ(workPawnTableLong[WHITE][Sq("a6")], 0);
    EXPECT_EQ(workPawnTableLong[BLACK][Sq("a2")], 16);
    // With the long-castling table in use, white's ordinary pawn table is not the one for this
    // phase and stays undivided.
    EXPECT_EQ(workPawnTable[WHITE][Sq("a2")], 16);
    // Back at 16 after being 1 above. Scaling starts from the built-in tables on every run, so a
    // change of side leaves no trace of the earlier division.
    EXPECT_EQ(workPawnTable[BLACK][Sq("a7")], 16);

    // Endgame, engine white: its pawnTableEnd and rookTable are divided as well.
    endgameReached = 1;
    SetPieceValues();
    ScalePieceSquareTables(engineSide);
    EXPECT_EQ(workPawnTableEnd[WHITE][Sq("a1")], 4);    // 50 / 12
    EXPECT_EQ(workPawnTableEnd[BLACK][Sq("a8")], 50);
    EXPECT_EQ(workRookTable[WHITE][Sq("d1")], 2);       // 30 / 12
    EXPECT_EQ(workRookTable[BLACK][Sq("d8")], 30);
    // longCastlingFlag is still 1, but in the endgame pawnTableEnd takes the place of the long
    // table, which returns to its full values.
    EXPECT_EQ(workPawnTableLong[WHITE][Sq("a2")], 16);
    EXPECT_EQ(workKingTable[Sq("d5")], 13);
    EXPECT_EQ(workQueenTable[WHITE][Sq("c6")], 16);

    // A second run from the same inputs changes nothing.
    int16_t before[SQUARE_LIMIT];
    // The copy is taken from a table that is being divided. If a second run worked on its own
    // results, the 2 on d1 would become 2 / 12 = 0 and the comparison would fail.
    std::copy(std::begin(workRookTable[WHITE]), std::end(workRookTable[WHITE]), before);
    ScalePieceSquareTables(engineSide);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(workRookTable[WHITE])));
    EXPECT_EQ(workKingTable[Sq("d5")], 13);
}

TEST_F(Values, ScalingDivisorFollowsPawnValueAndNeverDividesByZero) {
    struct Case {
        int pawn;
        int king160;   // scaled kingTable 160
        int pawn16;    // scaled black pawnTable 16
    };
    // The divisor is 1000 / p in whole numbers. For 160 it is 6, giving 160 / 6 = 26 and 16 / 6 =
    // 2. For 2000 the quotient 0 is raised to 1, so the tables stay whole. For 0 the divisor 1000
    // brings both entries down to 0.
    const Case cases[] = {
        {80, 13, 1},     // divisor 12
        {160, 26, 2},    // divisor 6, as after the last-pawn doubling
        {1000, 160, 16}, // divisor 1
        {2000, 160, 16}, // 1000 / p would be 0
        {0, 0, 0},       // no pawn value: p counts as 1, divisor 1000
    };
    for (const Case& c : cases) {
        pawn_value = c.pawn;
        // Carries the changed setting over into the piece values. endgameReached is 0 here, so
        // pawn_value counts and not pawn_value_endgame.
        SetPieceValues();
        ScalePieceSquareTables(engineSide);
        EXPECT_EQ(workKingTable[Sq("d5")], c.king160) << c.pawn;
        EXPECT_EQ(workPawnTable[BLACK][Sq("a7")], c.pawn16) << c.pawn;
    }
}

TEST_F(Values, EvalTablesAddTheRankStepToPawns) {
    struct Case {
        int endgame;
        int longCastling;
        PieceCode piece;
        const char* square;
        int value;
    };
    // A pawn gets its table entry plus 6 points per rank, counted in a direction that depends on
    // the phase. In the middle game the step shrinks as the pawn advances: white has 54 - 6 *
    // rank, black 6 * rank. In the endgame the two formulas change places, so it grows. Black is
    // the engine side, so its pawn entries are divided by 12 first: d5 in the endgame gives 35 /
    // 12 = 2, plus 24, which is 26.
    const Case cases[] = {
        {0, 0, PAWN | WHITE, "e2", 54},    // 12 + 54 - 12
        {0, 0, PAWN | WHITE, "d4", 46},    // 16 + 54 - 24
        {1, 0, PAWN | WHITE, "d4", 59},    // 35 + 24
        {0, 0, PAWN | BLACK, "a7", 43},    // scaled 1 + 42
        {0, 0, PAWN | BLACK, "e5", 31},    // 12 / 12 + 30
        {1, 0, PAWN | BLACK, "d5", 26},    // own pawnTableEnd 35 / 12 + 54 - 30
        {0, 1, PAWN | WHITE, "a6", 8},     // long table -10 + 18
        {0, 1, PAWN | WHITE, "h5", 24},    // long table 0 + 24
        {0, 0, PAWN | WHITE, "h5", 19},    // pawnTable -5 + 24
        {0, 0, KING | WHITE, "e4", 9},
        {0, 0, KING | BLACK, "d5", 13},
        {0, 0, KNIGHT | BLACK, "f6", 7},
        {0, 0, BISHOP | BLACK, "b7", 12},
        {0, 0, ROOK | WHITE, "a2", 8},
        {0, 0, QUEEN | BLACK, "c3", 16},
    };
    for (const Case& c : cases) {
        endgameReached = c.endgame;
        longCastlingFlag = c.longCastling;
        // Both flags choose which pawn table goes in, so the tables have to be built again after
        // they change.
        Build();
        EXPECT_EQ(GetEvalTable(c.piece)[Sq(c.square)], c.value)
            << int(c.piece) << " on " << c.square << " endgame " << c.endgame;
        EXPECT_EQ(evalTable[0][WHITE][0], 0);
        EXPECT_EQ(evalTable[5][BLACK][SQUARE_LIMIT - 1 - 8], 0);
    }
}

TEST_F(Values, GetEvalTableSelectsKindAndColour) {
    const PieceCode kinds[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
    for (int k = 0; k < 6; ++k) {
        // Both sides are addresses here, so this checks that the very same row comes back and not
        // a copy with equal contents. The order of kinds is the order of the table's first index.
        for (Colour c : {WHITE, BLACK}) EXPECT_EQ(GetEvalTable(kinds[k] | c), evalTable[k][c]);
    }
    // With two kind bits set, the bishop's table is chosen ahead of the rook's.
    EXPECT_EQ(GetEvalTable(BISHOP | ROOK | WHITE), evalTable[2][WHITE]);
}

TEST_F(Values, GetEvalTableWithoutKindBitReportsAndYieldsZeros) {
    // The real tables are filled first, so a row of zeros cannot simply be one that has not been
    // built yet.
    Build();
    // 0 and 1 are a bare colour without a kind; 128 and 129 add a bit above the range of piece
    // codes, which does not count as a kind either.
    for (int code : {0, 1, 128, 129}) {
        const int16_t* row = nullptr;
        const std::string out = CaptureOutput([&] { row = GetEvalTable(static_cast<PieceCode>(code)); });
        EXPECT_EQ(out, "ERROR: wrong piece " + std::to_string(code) + " in GetEvalTable\n");
        // Stops the test here if no row came back, because the loop below reads through the
        // pointer.
        ASSERT_NE(row, nullptr);
        for (int s = 0; s < SQUARE_LIMIT; ++s) ASSERT_EQ(row[s], 0) << code << " " << s;
    }
}

TEST_F(Values, PieceSquareSumsComeFromTheListsWithOneEmptyLine) {
    Build();
    pieceCount[WHITE] = 2;
    // The lists are filled by hand and no board is set up, so the sums can come from nowhere else.
    pieceList[WHITE][0] = {Sq("e1"), KING | WHITE};
    pieceList[WHITE][1] = {Sq("d4"), PAWN | WHITE};
    pieceCount[BLACK] = 3;
    pieceList[BLACK][0] = {Sq("e8"), KING | BLACK};
    pieceList[BLACK][1] = {Sq("f6"), KNIGHT | BLACK};
    pieceList[BLACK][2] = {Sq("d8"), QUEEN | BLACK};
    // Stale totals: if the function added to them and did not start from zero, both sums would be
    // off by 999.
    pieceSquareSum[WHITE] = pieceSquareSum[BLACK] = 999;

    EXPECT_EQ(CaptureOutput(ComputePieceSquareSums), "\n");
    // White's king on e1 gives 70 / 12 = 5 and the pawn on d4 gives 46, together 51. Black's sum
    // below is 5 + 7 + 3 = 15.
    EXPECT_EQ(pieceSquareSum[WHITE], 70 / 12 + 46);
    EXPECT_EQ(pieceSquareSum[BLACK], 70 / 12 + 7 + 3);

    // The old list entries are still in place, so with the counts at 0 the sums must obey the
    // counts. The empty line is printed even then.
    pieceCount[WHITE] = pieceCount[BLACK] = 0;
    EXPECT_EQ(CaptureOutput(ComputePieceSquareSums), "\n");
    EXPECT_EQ(pieceSquareSum[WHITE], 0);
    EXPECT_EQ(pieceSquareSum[BLACK], 0);
}
