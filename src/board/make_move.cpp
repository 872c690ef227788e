#include "board/make_move.h"

#include "board/bits.h"
#include "board/geometry.h"
#include "board/piece_tables.h"
#include "board/position.h"
#include "config/settings.h"
#include "driver/move_text.h"
#include "eval/census.h"
#include "hash/keys.h"
#include "hash/transposition.h"

using namespace board_detail;

namespace {

constexpr Square A1 = MakeSquare(1, 1), D1 = MakeSquare(4, 1), F1 = MakeSquare(6, 1), H1 = MakeSquare(8, 1);
constexpr Square A8 = MakeSquare(1, 8), D8 = MakeSquare(4, 8), F8 = MakeSquare(6, 8), H8 = MakeSquare(8, 8);

constexpr int ROOK_SLOT = 3;

// Takes the piece on square out of its colour's list: the last entry fills
// its slot.
inline void RemoveFromList(Colour colour, Square square) {
    const int index = pieceIndex[square];
    const int last = pieceCount[colour] - 1;
    const PieceListEntry moved = pieceList[colour][last];
    pieceList[colour][index] = moved;
    pieceIndex[moved.square] = static_cast<uint8_t>(index);
    pieceCount[colour] = static_cast<uint8_t>(last);
}

inline void AppendToList(Colour colour, Square square, PieceCode piece) {
    const int n = pieceCount[colour];
    if (n >= 16) return;
    pieceList[colour][n].square = square;
    pieceList[colour][n].piece = piece;
    pieceIndex[square] = static_cast<uint8_t>(n);
    pieceCount[colour] = static_cast<uint8_t>(n + 1);
}

// Moves the castling rook on board, index and list.
inline void ShiftRook(Colour colour, Square from, Square to) {
    const uint64_t squares = board_bits::SquareMask(from) | board_bits::SquareMask(to);
    board_bits::TogglePieceBit(board[from], squares);
    occupiedSquares ^= squares;
    board[to] = board[from];
    board[from] = EMPTY;
    const int index = pieceIndex[from];
    pieceIndex[to] = static_cast<uint8_t>(index);
    pieceIndex[from] = 0;
    pieceList[colour][index].square = to;
}

}  // namespace

void MakeMove(const Move& move) {
    const Square from = move.from;
    const Square to = move.to;
    const int p = ply;
    const int n = p + 1;
    const Colour us = sideToMove;
    const Colour them = Opponent(us);

    lastMoveTo = to;
    if (p < recordLength && SameMove(gameMoves[p], move)) {
        ply = static_cast<uint16_t>(n);
    } else {
        FormatMoveText(move, moveText[p]);
        gameMoves[p] = move;
        recordLength = static_cast<uint16_t>(n);
        ply = static_cast<uint16_t>(n);
    }

    uint8_t rights = castlingRights[p];
    uint64_t key = hashKey[p];

    const PieceCode mover = board[from];
    lastIrreversiblePly[n] = ((mover & PAWN) || move.captured != 0) ? static_cast<uint16_t>(n) : lastIrreversiblePly[p];

    const int16_t* moverTable = EvalOf(mover);
    pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] + moverTable[to] - moverTable[from]);
    const uint64_t* moverKeys = KeysOf(mover);
    key ^= moverKeys[from] ^ moverKeys[to];

    if (rights) {
        if ((from == H1 || to == H1) && (rights & CASTLE_WK)) {
            rights &= ~CASTLE_WK;
            key ^= castlingHashTable[WHITE][0];
        }
        if ((from == A1 || to == A1) && (rights & CASTLE_WQ)) {
            rights &= ~CASTLE_WQ;
            key ^= castlingHashTable[WHITE][1];
        }
        if ((from == H8 || to == H8) && (rights & CASTLE_BK)) {
            rights &= ~CASTLE_BK;
            key ^= castlingHashTable[BLACK][0];
        }
        if ((from == A8 || to == A8) && (rights & CASTLE_BQ)) {
            rights &= ~CASTLE_BQ;
            key ^= castlingHashTable[BLACK][1];
        }
    }

    if (mover & KING) {
        kingSquare[us] = to;
        const uint8_t kingSide = us == WHITE ? CASTLE_WK : CASTLE_BK;
        const uint8_t queenSide = us == WHITE ? CASTLE_WQ : CASTLE_BQ;
        if (rights & kingSide) {
            rights &= ~kingSide;
            key ^= castlingHashTable[us][0];
        }
        if (rights & queenSide) {
            rights &= ~queenSide;
            key ^= castlingHashTable[us][1];
        }
    }

    if (move.flags & MOVE_EN_PASSANT) {
        const Square s = pawnPush[them][to].single;
        material[them] -= ValueOf(board[s]);
        board_bits::TogglePieceBit(board[s], board_bits::SquareMask(s));
        occupiedSquares &= ~board_bits::SquareMask(s);
        board[s] = EMPTY;
        RemoveFromList(them, s);
        pieceIndex[s] = 0;
        key ^= pawnHashTable[them][s];
        pieceSquareSum[them] = static_cast<int16_t>(pieceSquareSum[them] - evalTable[0][them][s]);
    } else if (move.flags & MOVE_CAPTURE) {
        const PieceCode victim = board[to];
        board_bits::TogglePieceBit(victim, board_bits::SquareMask(to));
        material[them] -= ValueOf(victim);
        RemoveFromList(them, to);
        pieceSquareSum[them] = static_cast<int16_t>(pieceSquareSum[them] - (EvalOf(victim)[to] + exchangeBonus));
        key ^= KeysOf(victim)[to];
    }

    if (move.flags & (MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN)) {
        const bool kingSide = (move.flags & MOVE_CASTLE_KING) != 0;
        const Square rookFrom = kingSide ? (us == WHITE ? H1 : H8) : (us == WHITE ? A1 : A8);
        const Square rookTo = kingSide ? (us == WHITE ? F1 : F8) : (us == WHITE ? D1 : D8);
        ShiftRook(us, rookFrom, rookTo);
        key ^= rookHashTable[us][rookFrom] ^ rookHashTable[us][rookTo];
        const int bonus = kingSide ? castlingIncentive : castlingIncentive / 2;
        const int16_t* rookTable = evalTable[ROOK_SLOT][us];
        pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] + bonus - rookTable[rookFrom] + rookTable[rookTo]);
    }

    PieceCode landing = mover;
    if (move.flags & MOVE_PROMOTION) {
        const PieceCode promoted = move.promotion;
        material[us] += ValueOf(promoted) - ValueOf(mover);
        pieceList[us][pieceIndex[from]].piece = promoted;
        const int16_t* promotedTable = EvalOf(promoted);
        pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] + promotedTable[to] - moverTable[to]);
        key ^= KeysOf(promoted)[to] ^ moverKeys[to];
        landing = promoted;
    }

    board[to] = landing;
    board[from] = EMPTY;
    board_bits::TogglePieceBit(mover, board_bits::SquareMask(from));
    board_bits::TogglePieceBit(landing, board_bits::SquareMask(to));
    occupiedSquares = (occupiedSquares & ~board_bits::SquareMask(from)) | board_bits::SquareMask(to);
    const int index = pieceIndex[from];
    pieceIndex[to] = static_cast<uint8_t>(index);
    pieceList[us][index].square = to;
    pieceIndex[from] = 0;

    if (move.flags & MOVE_DOUBLE_PUSH) {
        key ^= enPassantHashTable[from & 15];
        enPassantSquare[n] = pawnPush[us][from].single;
    } else {
        enPassantSquare[n] = NO_EN_PASSANT;
    }
    if (enPassantSquare[p] != NO_EN_PASSANT) key ^= enPassantHashTable[enPassantSquare[p] & 15];

    key ^= movedHash;
    TtPrefetch(key);
    hashKey[n] = key;
    castlingRights[n] = rights;
    sideToMove = them;
}

void UnmakeMove() {
    if (ply == 0) return;
    ply = static_cast<uint16_t>(ply - 1);
    lastMoveTo = ply == 0 ? 0 : gameMoves[ply - 1].to;
    const Move m = gameMoves[ply];

    sideToMove = Opponent(sideToMove);
    const Colour us = sideToMove;
    const Colour them = Opponent(us);

    const int index = pieceIndex[m.to];
    pieceList[us][index].square = m.from;
    pieceIndex[m.from] = static_cast<uint8_t>(index);
    pieceIndex[m.to] = 0;
    const PieceCode landing = board[m.to];
    board[m.from] = landing;
    board[m.to] = EMPTY;
    board_bits::TogglePieceBit(landing, board_bits::SquareMask(m.to));
    occupiedSquares = (occupiedSquares & ~board_bits::SquareMask(m.to)) | board_bits::SquareMask(m.from);
    if (board[m.from] & KING) kingSquare[us] = m.from;

    if (m.flags & MOVE_PROMOTION) {
        const PieceCode promoted = board[m.from];
        const PieceCode pawn = static_cast<PieceCode>(us | PAWN);
        material[us] += ValueOf(pawn) - ValueOf(promoted);
        pieceList[us][index].piece = pawn;
        board[m.from] = pawn;
        pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] - (EvalOf(promoted)[m.to] - evalTable[0][us][m.to]));
    }

    if (m.flags & (MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN)) {
        const bool kingSide = (m.flags & MOVE_CASTLE_KING) != 0;
        const Square corner = kingSide ? (us == WHITE ? H1 : H8) : (us == WHITE ? A1 : A8);
        const Square rookSquare = kingSide ? (us == WHITE ? F1 : F8) : (us == WHITE ? D1 : D8);
        ShiftRook(us, rookSquare, corner);
        const int bonus = kingSide ? castlingIncentive : castlingIncentive / 2;
        const int16_t* rookTable = evalTable[ROOK_SLOT][us];
        pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] - (bonus - rookTable[corner] + rookTable[rookSquare]));
    }

    if (m.flags & MOVE_EN_PASSANT) {
        const Square s = pawnPush[them][m.to].single;
        material[them] += ValueOf(m.captured);
        AppendToList(them, s, m.captured);
        board[s] = m.captured;
        board_bits::TogglePieceBit(m.captured, board_bits::SquareMask(s));
        occupiedSquares |= board_bits::SquareMask(s);
        pieceSquareSum[them] = static_cast<int16_t>(pieceSquareSum[them] + evalTable[0][them][s]);
    } else if (m.flags & MOVE_CAPTURE) {
        board[m.to] = m.captured;
        board_bits::TogglePieceBit(m.captured, board_bits::SquareMask(m.to));
        occupiedSquares |= board_bits::SquareMask(m.to);
        material[them] += ValueOf(m.captured);
        AppendToList(them, m.to, m.captured);
        pieceSquareSum[them] = static_cast<int16_t>(pieceSquareSum[them] + exchangeBonus + EvalOf(m.captured)[m.to]);
    }

    board_bits::TogglePieceBit(board[m.from], board_bits::SquareMask(m.from));
    const int16_t* restoredTable = EvalOf(board[m.from]);
    pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] - (restoredTable[m.to] - restoredTable[m.from]));
}
