#include "board/setup.h"

#include <cstring>

#include "board/bits.h"
#include "board/geometry.h"
#include "board/keys.h"
#include "board/piece_tables.h"
#include "board/position.h"

using namespace board_detail;

void ResetBoard() {
    for (int c = 0; c < BOARD_CELLS; ++c) board[c] = BORDER;
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (IsRealSquare(s)) board[s] = EMPTY;
    }

    sideToMove = WHITE;
    pieceCount[0] = pieceCount[1] = 0;
    for (int s = 33; s < SQUARE_LIMIT; ++s) pieceIndex[s] = 0;
    occupiedSquares = 0;
    std::memset(pieceBits, 0, sizeof pieceBits);
    kingSquare[0] = kingSquare[1] = 0;

    recordLength = 0;
    ply = 0;
    enPassantSquare[0] = NO_EN_PASSANT;
    castlingRights[0] = 0;
    material[0] = material[1] = 0;
    hashKey[0] = 0;
    lastIrreversiblePly[0] = 0;

    ComputePieceSquareSums();

    lastMoveTo = 0;
}

bool PlacePiece(PieceCode piece, Square square) {
    if ((piece & 126) == 0) {
        GetHashTable(piece);   // reports the code
        return false;
    }
    if (!IsPieceCode(piece) || !IsRealSquare(square) || board[square] != EMPTY) return false;
    const Colour colour = piece & 1;
    const int n = pieceCount[colour];
    if (n >= 16) return false;

    board[square] = piece;
    occupiedSquares |= board_bits::SquareMask(square);
    board_bits::TogglePieceBit(piece, board_bits::SquareMask(square));
    pieceIndex[square] = static_cast<uint8_t>(n);
    pieceList[colour][n].square = square;
    pieceList[colour][n].piece = piece;
    pieceCount[colour] = static_cast<uint8_t>(n + 1);
    if (piece & KING) kingSquare[colour] = square;
    material[colour] += ValueOf(piece);
    hashKey[ply] ^= KeysOf(piece)[square];
    return true;
}

namespace {

// The order in which pieces enter the piece lists, which the generators
// follow: white, then black; each side's knights, bishops, rooks, queens
// and king, each kind by file from a to h (by rank within a file), then
// its pawns by file. The start position set up by either way is the same
// to the last list entry, and so are the searches from it.
constexpr PieceCode ENTRY_KINDS[6] = {KNIGHT, BISHOP, ROOK, QUEEN, KING, PAWN};

// Places the pieces of grid[file][rank] (EMPTY where none) in that order;
// false when one cannot be placed.
bool PlaceInEntryOrder(const PieceCode (&grid)[9][9]) {
    for (int c = 1; c >= 0; --c) {
        for (const PieceCode kind : ENTRY_KINDS) {
            const PieceCode piece = static_cast<PieceCode>(kind | c);
            for (int file = 1; file <= 8; ++file) {
                for (int rank = 1; rank <= 8; ++rank) {
                    if (grid[file][rank] == piece && !PlacePiece(piece, MakeSquare(file, rank))) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

void SetupInitialPosition() {
    static constexpr PieceCode backRank[9] = {EMPTY, ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    PieceCode grid[9][9] = {};
    for (int file = 1; file <= 8; ++file) {
        grid[file][1] = static_cast<PieceCode>(backRank[file] | WHITE);
        grid[file][2] = PAWN | WHITE;
        grid[file][7] = PAWN;
        grid[file][8] = backRank[file];
    }
    PlaceInEntryOrder(grid);
    castlingRights[ply] = CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ;
    hashKey[ply] ^= castlingHashTable[WHITE][0] ^ castlingHashTable[WHITE][1] ^
                    castlingHashTable[BLACK][0] ^ castlingHashTable[BLACK][1];
}

void SetSideToMove(Colour side) {
    if (sideToMove == side) return;
    sideToMove = side;
    hashKey[ply] ^= movedHash;
}

void GrantCastlingRight(uint8_t right) {
    if (castlingRights[ply] & right) return;
    castlingRights[ply] |= right;
    const Colour colour = (right & (CASTLE_WK | CASTLE_WQ)) != 0 ? WHITE : BLACK;
    const int queenSide = (right & (CASTLE_WQ | CASTLE_BQ)) != 0 ? 1 : 0;
    hashKey[ply] ^= castlingHashTable[colour][queenSide];
}

namespace {

PieceCode PieceFromFenLetter(char ch) {
    switch (ch) {
        case 'P': return PAWN | WHITE;
        case 'N': return KNIGHT | WHITE;
        case 'B': return BISHOP | WHITE;
        case 'R': return ROOK | WHITE;
        case 'Q': return QUEEN | WHITE;
        case 'K': return KING | WHITE;
        case 'p': return PAWN;
        case 'n': return KNIGHT;
        case 'b': return BISHOP;
        case 'r': return ROOK;
        case 'q': return QUEEN;
        case 'k': return KING;
        default: return EMPTY;
    }
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace

// Castling rights must match king and rook on their home squares and an
// en-passant square must lie behind a pawn that has just moved two steps;
// the generators and MakeMove rely on both, so other texts are refused.
bool SetupFromFen(const char* fen) {
    ResetBoard();
    if (fen == nullptr) return false;
    const char* p = SkipBlanks(fen);

    PieceCode grid[9][9] = {};   // [file][rank], 1-based
    int rank = 8;
    int file = 1;
    for (; *p != '\0' && *p != ' ' && *p != '\t'; ++p) {
        const char ch = *p;
        if (ch == '/') {
            if (file != 9 || rank == 1) return false;
            --rank;
            file = 1;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 9) return false;
        } else {
            const PieceCode piece = PieceFromFenLetter(ch);
            if (piece == EMPTY || file > 8) return false;
            grid[file][rank] = piece;
            ++file;
        }
    }
    if (rank != 1 || file != 9) return false;
    if (!PlaceInEntryOrder(grid)) return false;

    p = SkipBlanks(p);
    if (*p == 'w') {
        sideToMove = WHITE;
    } else if (*p == 'b') {
        sideToMove = BLACK;
        hashKey[0] ^= movedHash;
    } else {
        return false;
    }
    ++p;
    if (*p != ' ' && *p != '\t') return false;

    p = SkipBlanks(p);
    uint8_t rights = 0;
    if (*p == '-') {
        ++p;
    } else {
        for (; *p != '\0' && *p != ' ' && *p != '\t'; ++p) {
            uint8_t bit = 0;
            Square rookSquare = 0;
            Colour colour = WHITE;
            switch (*p) {
                case 'K': bit = CASTLE_WK; rookSquare = MakeSquare(8, 1); colour = WHITE; break;
                case 'Q': bit = CASTLE_WQ; rookSquare = MakeSquare(1, 1); colour = WHITE; break;
                case 'k': bit = CASTLE_BK; rookSquare = MakeSquare(8, 8); colour = BLACK; break;
                case 'q': bit = CASTLE_BQ; rookSquare = MakeSquare(1, 8); colour = BLACK; break;
                default: return false;
            }
            if (rights & bit) return false;
            const Square kingHome = colour == WHITE ? MakeSquare(5, 1) : MakeSquare(5, 8);
            if (board[kingHome] != (KING | colour) || board[rookSquare] != (ROOK | colour)) return false;
            rights |= bit;
        }
    }
    castlingRights[0] = rights;
    if (rights & CASTLE_WK) hashKey[0] ^= castlingHashTable[WHITE][0];
    if (rights & CASTLE_WQ) hashKey[0] ^= castlingHashTable[WHITE][1];
    if (rights & CASTLE_BK) hashKey[0] ^= castlingHashTable[BLACK][0];
    if (rights & CASTLE_BQ) hashKey[0] ^= castlingHashTable[BLACK][1];

    p = SkipBlanks(p);
    if (*p == '-') {
        ++p;
    } else if (*p >= 'a' && *p <= 'h' && (p[1] == '3' || p[1] == '6')) {
        const Square ep = MakeSquare(*p - 'a' + 1, p[1] - '0');
        const bool whiteToMove = sideToMove == WHITE;
        if (RankOf(ep) != (whiteToMove ? 6 : 3)) return false;
        const Square pawnSquare = static_cast<Square>(whiteToMove ? ep - 16 : ep + 16);
        const Square origin = static_cast<Square>(whiteToMove ? ep + 16 : ep - 16);
        const PieceCode pawn = static_cast<PieceCode>(PAWN | Opponent(sideToMove));
        if (board[ep] != EMPTY || board[origin] != EMPTY || board[pawnSquare] != pawn) return false;
        enPassantSquare[0] = ep;
        hashKey[0] ^= enPassantHashTable[FileOf(ep)];
        p += 2;
    } else {
        return false;
    }
    // Move counters, when present, are not used.
    p = SkipBlanks(p);
    for (; *p != '\0'; ++p) {
        if (!(*p >= '0' && *p <= '9') && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    }

    ply = 0;
    lastIrreversiblePly[0] = 0;
    ComputePieceSquareSums();
    return true;
}
