/*
 * Turns the configured piece values and the built-in grids into the tables the evaluation reads.
 * SetPieceValues stores the values, ScalePieceSquareTables copies the grids into the work tables
 * and divides some of them by a factor taken from the stored pawn value, and BuildEvalTables adds
 * a rank term for pawns and writes the entries. They depend on each other in that order. The phase
 * flags are read only while these functions run, so a changed flag has no effect on values or
 * tables until they run again.
 */
#include "eval/values.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/board.h"
#include "config/settings.h"
#include "eval/census.h"

namespace {

// Built-in tables as grids: row 0 is rank 8, column 0 is file a.
using Grid = int16_t[8][8];

constexpr Grid pawnGrid = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {16, 16, 16, 6, 6, 16, 0, 16},
    {0, 0, 0, 16, 12, -10, 16, -10},
    {0, 0, 0, 16, 12, -5, -5, -5},
    {0, 0, 0, 16, 12, 6, 6, 6},
    {0, 0, 0, 16, 12, 6, 6, 6},
    {16, 16, 16, 16, 12, 16, 16, 16},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

// Reflected by rank, this grid equals pawnLongBlackGrid except on white's ranks 6 and 7, so
// mirroring it for black would change those two rows.
constexpr Grid pawnLongGrid = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 16, 6, 6, 16, 16, 16, 0},
    {-10, 6, 16, 12, 0, 0, 0, 0},
    {-5, -5, -5, 16, 12, 0, 0, 0},
    {6, 6, 6, 16, 12, 0, 0, 0},
    {6, 6, 6, 16, 12, 0, 0, 0},
    {16, 16, 16, 16, 12, 16, 16, 16},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

// The black long-castling pawn table is its own table, not a mirror.
constexpr Grid pawnLongBlackGrid = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {16, 16, 16, 16, 12, 16, 16, 16},
    {6, 6, 6, 16, 12, 0, 0, 0},
    {6, 6, 6, 16, 12, 0, 0, 0},
    {-5, -5, -5, 16, 12, 0, 0, 0},
    {-10, 16, -10, 16, 12, 0, 0, 0},
    {16, 0, 16, 6, 6, 16, 16, 16},
    {0, 0, 0, 0, 0, 0, 0, 0},
};

// Entries fall by 5 per step forward, but BuildEvalTables adds 6 per rank in the endgame.
// Undivided, a white pawn gets 45 + 12 = 57 on rank 2 and 20 + 42 = 62 on rank 7, a net gain of 1
// per step.
constexpr Grid pawnEndGrid = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {20, 20, 20, 20, 20, 20, 20, 20},
    {25, 25, 25, 25, 25, 25, 25, 25},
    {30, 30, 30, 30, 30, 30, 30, 30},
    {35, 35, 35, 35, 35, 35, 35, 35},
    {40, 40, 40, 40, 40, 40, 40, 40},
    {45, 45, 45, 45, 45, 45, 45, 45},
    {50, 50, 50, 50, 50, 50, 50, 50},
};

// Both colours read this grid unreflected: a knight on d6 gets 16 and one on d3 gets 5, whether
// white or black.
constexpr Grid knightGrid = {
    {-16, -10, -8, -8, -8, -8, -10, -16},
    {-10, 0, 3, 4, 4, 3, 0, -10},
    {-8, 4, 16, 16, 16, 7, 4, -8},
    {-8, 4, 16, 16, 16, 6, 4, -8},
    {-8, 2, 16, 16, 16, 5, 2, -8},
    {-8, 1, 5, 5, 5, 5, 1, -8},
    {-10, -3, 1, 3, 3, 1, -3, -10},
    {-16, -10, -8, -8, -8, -8, -10, -16},
};

constexpr Grid bishopGrid = {
    {13, 10, 10, 10, 10, 10, 10, 13},
    {11, 14, 12, 12, 12, 12, 14, 11},
    {13, 14, 16, 16, 16, 16, 14, 13},
    {12, 13, 15, 17, 17, 15, 14, 12},
    {11, 12, 13, 14, 14, 13, 12, 11},
    {10, 10, 11, 11, 11, 11, 10, 10},
    {8, 12, 8, 9, 9, 8, 12, 8},
    {10, 8, 6, 4, 4, 6, 8, 10},
};

constexpr Grid rookGrid = {
    {30, 30, 30, 30, 30, 30, 30, 30},
    {30, 30, 30, 30, 30, 30, 30, 30},
    {30, 30, 30, 30, 30, 30, 30, 30},
    {0, 1, 2, 30, 30, 30, 1, 0},
    {0, 1, 2, 30, 30, 30, 1, 0},
    {0, 1, 2, 30, 30, 30, 1, 0},
    {8, 8, 8, 30, 30, 30, 8, 8},
    {0, 0, 0, 30, 30, 30, 0, 0},
};

constexpr Grid queenGrid = {
    {5, 6, 7, 8, 8, 7, 6, 5},
    {5, 6, 7, 8, 8, 7, 6, 5},
    {5, 6, 16, 16, 16, 7, 6, 5},
    {6, 7, 16, 16, 16, 8, 7, 6},
    {6, 7, 8, 9, 9, 8, 7, 6},
    {5, 6, 7, 8, 8, 7, 6, 5},
    {8, 8, 8, 8, 8, 8, 8, 8},
    {0, 1, 2, 3, 3, 2, 1, 0},
};

// Also shared by both colours unreflected. Its entries reach 160, far above the other grids, and
// its work table is divided in both phases: a divisor of 10 brings 160 down to 16.
constexpr Grid kingGrid = {
    {10, 30, 50, 70, 70, 50, 30, 10},
    {20, 50, 80, 110, 110, 80, 50, 20},
    {40, 70, 110, 160, 160, 110, 70, 40},
    {40, 70, 110, 160, 160, 110, 70, 40},
    {20, 50, 80, 110, 110, 80, 50, 20},
    {40, 70, 110, 160, 160, 110, 70, 40},
    {20, 50, 80, 110, 110, 80, 50, 20},
    {10, 30, 50, 70, 70, 50, 30, 10},
};

// Value of a white grid at (file, rank); mirrored gives the black table
// that is white's reflected by rank.
int16_t GridValue(const Grid& grid, int file, int rank, bool mirrored) {
    // Black on rank 7 becomes rank 2 and so reads row 6, the row white reads for its own rank 2.
    // The file is not changed.
    const int r = mirrored ? 9 - rank : rank;
    return grid[8 - r][file - 1];
}

// Both colours of a two-colour table, from the white grid and either the
// black grid or the white one mirrored.
void FillTable(int16_t (&table)[2][SQUARE_LIMIT], const Grid& white, const Grid* black) {
    // The parameter is a reference to the array, so sizeof covers the whole table; a pointer
    // parameter would clear only a few bytes. Cells off the 8 by 8 board stay zero.
    std::memset(table, 0, sizeof(table));
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int square = MakeSquare(file, rank);
            table[WHITE][square] = GridValue(white, file, rank, false);
            table[BLACK][square] =
                black != nullptr ? GridValue(*black, file, rank, false) : GridValue(white, file, rank, true);
        }
    }
}

void FillTable(int16_t (&table)[SQUARE_LIMIT], const Grid& grid) {
    std::memset(table, 0, sizeof(table));
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) table[MakeSquare(file, rank)] = GridValue(grid, file, rank, false);
    }
}

void DivideTable(int16_t (&table)[SQUARE_LIMIT], int divisor) {
    for (int square = 0; square < SQUARE_LIMIT; ++square) {
        // Integer division drops the fraction towards zero: with a divisor of 3, 16 becomes 5 and
        // -10 becomes -3. The divisor must not be zero.
        table[square] = static_cast<int16_t>(table[square] / divisor);
    }
}

}  // namespace

int BuiltinTableValue(BuiltinTable table, Colour colour, int file, int rank) {
    // Coordinates off the board give 0 instead of indexing outside a grid. The values come
    // straight from the grids, so scaling never shows here.
    if (file < 1 || file > 8 || rank < 1 || rank > 8) return 0;
    const bool black = colour == BLACK;
    switch (table) {
        case BuiltinTable::Pawn: return GridValue(pawnGrid, file, rank, black);
        case BuiltinTable::PawnLong:
            return black ? GridValue(pawnLongBlackGrid, file, rank, false) : GridValue(pawnLongGrid, file, rank, false);
        case BuiltinTable::PawnEnd: return GridValue(pawnEndGrid, file, rank, black);
        case BuiltinTable::Knight: return GridValue(knightGrid, file, rank, false);
        case BuiltinTable::Bishop: return GridValue(bishopGrid, file, rank, black);
        case BuiltinTable::Rook: return GridValue(rookGrid, file, rank, black);
        case BuiltinTable::Queen: return GridValue(queenGrid, file, rank, black);
        case BuiltinTable::King: return GridValue(kingGrid, file, rank, false);
    }
    return 0;
}

void ClearWorkTables() {
    std::memset(workPawnTable, 0, sizeof workPawnTable);
    std::memset(workPawnTableLong, 0, sizeof workPawnTableLong);
    std::memset(workPawnTableEnd, 0, sizeof workPawnTableEnd);
    std::memset(workKnightTable, 0, sizeof workKnightTable);
    std::memset(workBishopTable, 0, sizeof workBishopTable);
    std::memset(workRookTable, 0, sizeof workRookTable);
    std::memset(workQueenTable, 0, sizeof workQueenTable);
    std::memset(workKingTable, 0, sizeof workKingTable);
}

void SetPieceValues() {
    // The settings may hold any 32-bit value: the sums are formed in 64
    // bits, and each value is then stored in its 16 bits. Doubled pawn
    // values wrap in 32 bits, which keeps those 16 bits exact.
    const auto doubled = [](int32_t value) {
        return pawnsDoubled != 0 ? static_cast<int32_t>(static_cast<uint32_t>(value) * 2u) : value;
    };
    const int32_t pawnValue = doubled(pawn_value);
    // Half of the middle-game pawn, after any doubling, even when the endgame values are in use.
    // The bishop and rook bonuses are both built from it.
    const int64_t half = pawnValue / 2;
    const bool end = endgameReached != 0;
    const int64_t pawn = end ? doubled(pawn_value_endgame) : pawnValue;
    const int64_t knight = end ? knight_value_endgame : knight_value;
    int64_t bishop = end ? bishop_value_endgame : bishop_value;
    int64_t rook = end ? rook_value_endgame : rook_value;
    const int64_t queen = end ? queen_value_endgame : queen_value;
    const int64_t king = end ? king_value_endgame : king_value;
    // With a pawn of 101, half is 50, so the doubled bonus is 100 and not 101.
    if (bishopBonus != 0) bishop += bishopBonusDouble != 0 ? 2 * half : half;
    if (rookBonus != 0) rook += half;

    ClearPieceValues();
    const PieceCode kinds[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
    const int64_t values[6] = {pawn, knight, bishop, rook, queen, king};
    for (int k = 0; k < 6; ++k) SetPieceValue(kinds[k], static_cast<uint16_t>(values[k]));
}

void ScalePieceSquareTables(Colour engineSide) {
    // Each table is refilled from its grid before any division, so repeated calls do not divide
    // values that were already divided.
    FillTable(workPawnTable, pawnGrid, nullptr);
    FillTable(workPawnTableLong, pawnLongGrid, &pawnLongBlackGrid);
    FillTable(workPawnTableEnd, pawnEndGrid, nullptr);
    FillTable(workKnightTable, knightGrid);
    FillTable(workBishopTable, bishopGrid, nullptr);
    FillTable(workRookTable, rookGrid, nullptr);
    FillTable(workQueenTable, queenGrid, nullptr);
    FillTable(workKingTable, kingGrid);

    // Values are thousandths of a pawn; a zero pawn value or one above 1000
    // would make the divisor undefined or zero, so both stay at least 1.
    int pawn = pieceValue[PAWN | WHITE];
    if (pawn < 1) pawn = 1;
    // A pawn of 100 gives a divisor of 10, one of 300 gives 3, and anything from 501 to 1000 gives
    // 1, which leaves the tables unchanged.
    int divisor = 1000 / pawn;
    if (divisor < 1) divisor = 1;

    const int own = engineSide & 1;
    DivideTable(workKingTable, divisor);
    // Only the engine's own half of a two-colour table is divided; the opponent's keeps the grid
    // values. The pawn table chosen here is the one BuildEvalTables picks for the same flags, so
    // both choices must change together.
    if (endgameReached == 0) {
        DivideTable(longCastlingFlag != 0 ? workPawnTableLong[own] : workPawnTable[own], divisor);
    } else {
        DivideTable(workPawnTableEnd[own], divisor);
        DivideTable(workRookTable[own], divisor);
    }
}

void BuildEvalTables() {
    ClearEvalTables();
    const bool end = endgameReached != 0;
    // Points at the two colour rows of one work table, so pawns[colour][square] works for
    // whichever variant the phase flags select.
    const int16_t (*pawns)[SQUARE_LIMIT] =
        end ? workPawnTableEnd : (longCastlingFlag != 0 ? workPawnTableLong : workPawnTable);
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const Square s = MakeSquare(file, rank);
            // Middle game: each step forward costs 6; endgame: earns 6.
            const int whiteStep = end ? 6 * rank : 54 - 6 * rank;
            // Black on a rank gets what white gets on 9 minus that rank. In the middle game an
            // undivided white pawn on e2 scores 12 + 42 = 54 and on e4 12 + 30 = 42; black's e7
            // and e5 match them.
            const int blackStep = end ? 54 - 6 * rank : 6 * rank;
            SetEvalTableEntry(0, WHITE, s, static_cast<int16_t>(pawns[WHITE][s] + whiteStep));
            SetEvalTableEntry(0, BLACK, s, static_cast<int16_t>(pawns[BLACK][s] + blackStep));
            for (const Colour colour : {BLACK, WHITE}) {
                SetEvalTableEntry(1, colour, s, workKnightTable[s]);
                SetEvalTableEntry(2, colour, s, workBishopTable[colour][s]);
                SetEvalTableEntry(3, colour, s, workRookTable[colour][s]);
                SetEvalTableEntry(4, colour, s, workQueenTable[colour][s]);
                SetEvalTableEntry(5, colour, s, workKingTable[s]);
            }
        }
    }
    // Called last, once the loops have written the entries for all 64 squares.
    ComputePieceSquareSums();
}
