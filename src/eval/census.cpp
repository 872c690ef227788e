/*
 * Counts the men on the board and turns the counts into flags and bonuses for the evaluation and
 * the move cycle. The flags and bonuses are settled first, and the piece values and scaled tables
 * are rebuilt from them at the end. Several flags are only ever set by the census and last until
 * ResetEvalState.
 */
#include "eval/census.h"

#include "board/board.h"
#include "config/settings.h"
#include "eval/values.h"

namespace {

// Kings are not counted, so a Total of 0 means a bare king.
struct Counts {
    int pawns = 0, knights = 0, bishops = 0, rooks = 0, queens = 0;
    int Total() const { return pawns + knights + bishops + rooks + queens; }
    int Pieces() const { return knights + bishops + rooks + queens; }
};

}  // namespace

bool MaterialCensus(Colour engineSide) {
    Counts count[2];
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const PieceCode piece = board[MakeSquare(file, rank)];
            if (piece == EMPTY || (piece & BORDER) != 0) continue;
            Counts& c = count[piece & 1];
            if (piece & PAWN) ++c.pawns;
            else if (piece & KNIGHT) ++c.knights;
            else if (piece & BISHOP) ++c.bishops;
            else if (piece & ROOK) ++c.rooks;
            else if (piece & QUEEN) ++c.queens;
        }
    }
    const Counts& white = count[WHITE];
    const Counts& black = count[BLACK];

    for (int colour = 0; colour < 2; ++colour) {
        if (count[colour].Total() == 0) bareKing[colour] = 1;
        if (count[colour].Pieces() == 0 && count[colour].pawns > 0) pawnsOnly[colour] = 1;
    }

    // The last pawn on the board is worth twice as much, from now on (the
    // piece values double the settings' pawn values while the flag is set).
    if (white.pawns + black.pawns == 1) pawnsDoubled = 1;

    const Counts& own = count[engineSide & 1];
    const Counts& other = count[Opponent(engineSide & 1)];
    // The bonuses look at the engine's side alone: its pair of rooks or bishops gains when the
    // opponent has more of another piece.
    if (other.queens > own.queens) {
        if (own.rooks == 2) rookBonus = 1;
        if (own.bishops == 2) bishopBonusDouble = 1;
    }
    if (other.bishops > own.bishops && own.rooks == 2) rookBonus = 1;
    if (other.rooks > own.rooks && own.bishops == 2) bishopBonus = 1;
    if (other.knights > own.knights && own.bishops == 2) bishopBonus = 1;

    // A bonus set by an earlier census ends once the pair is broken, for example when two bishops
    // become one.
    if (bishopBonus != 0 && own.bishops < 2) {
        bishopBonus = 0;
        bishopBonusDouble = 0;
    }
    if (rookBonus != 0 && own.rooks < 2) rookBonus = 0;

    SetExchangeBonus(40);

    // Two bishops never count as insufficient material: which pairs could
    // not mate (same-coloured bishops) is not told by these counts.
    const int all = white.Total() + black.Total();
    // Answers for this call alone, whereas futilePosition stays set.
    bool drawish = false;
    if (use_insuf_draw != 0 && endgameReached == 1) {
        // Bare kings, or one bishop or knight in all; a lone pawn, rook or queen does not qualify.
        if (all == 0 || (all == 1 && (white.bishops + black.bishops == 1 || white.knights + black.knights == 1))) {
            insufficientMaterial = 1;
        }
    }

    if (all == 2 && (white.rooks + black.rooks == 2 || white.rooks + black.bishops == 2 ||
                     white.knights + black.knights == 2)) {
        drawish = true;
        futilePosition = 1;
    }

    // Must follow the flags and bonuses above, since the piece values depend on pawnsDoubled.
    SetPieceValues();
    ScalePieceSquareTables(engineSide);
    return drawish;
}

void ResetEvalState() {
    pawnsDoubled = 0;
    SetExchangeBonus(1);
    insufficientMaterial = 0;
    futilePosition = 0;
    bareKing[0] = bareKing[1] = 0;
    pawnsOnly[0] = pawnsOnly[1] = 0;
    // Starts at 1, unlike the other two bonuses; the first census drops it if the engine has fewer
    // than two bishops.
    bishopBonus = 1;
    bishopBonusDouble = 0;
    rookBonus = 0;
    endgameReached = 0;
    longCastlingFlag = 0;
    // Derived from the settings and rebuilt before every search.
    ClearWorkTables();
}
