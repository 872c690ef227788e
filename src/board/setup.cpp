#include "board/setup.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/base.h"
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

// A fault text with a detail, kept until the next read.
char faultText[160];

const char* Fault(const char* format, const char* detail = "") {
    std::snprintf(faultText, sizeof faultText, format, detail);
    return faultText;
}

const char* RankFault(const char* format, int rank) {
    const char number[2] = {static_cast<char>('0' + rank), 0};
    return Fault(format, number);
}

bool IsCount(const std::string& word) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

// The board field into grid[file][rank]; nullptr or the fault.
const char* ReadPlacement(const std::string& placement, PieceCode (&grid)[9][9]) {
    int rank = 8;
    int file = 1;
    int pieces[2] = {0, 0};
    for (const char c : placement) {
        if (c == '/') {
            if (file != 9) return RankFault("rank %s does not have eight squares", rank);
            if (rank == 1) return Fault("more than eight ranks");
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '9') {
            file += c - '0';
            if (file > 9) return RankFault("rank %s has more than eight squares", rank);
        } else {
            const PieceCode piece = PieceFromFenLetter(c);
            if (piece == EMPTY) {
                const char letter[2] = {c, 0};
                return Fault("'%s' is no piece letter", letter);
            }
            if (file > 8) return RankFault("rank %s has more than eight squares", rank);
            grid[file][rank] = piece;
            ++pieces[piece & 1];
            ++file;
        }
    }
    if (rank != 1) return Fault("fewer than eight ranks");
    if (file != 9) return Fault("rank 1 does not have eight squares");
    if (pieces[WHITE] > 16) return Fault("more than 16 white pieces");
    if (pieces[BLACK] > 16) return Fault("more than 16 black pieces");
    return nullptr;
}

}  // namespace

// Castling rights must match king and rook on their home squares and an
// en-passant square must lie behind a pawn that has just moved two steps;
// the generators and MakeMove rely on both, so other texts are refused.
const char* ReadFen(const char* fen) {
    ResetBoard();
    if (fen == nullptr) return Fault("no FEN");
    // A line end (of a line read from a file) separates like a blank.
    std::string text = fen;
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    const std::vector<std::string> fields = SplitWords(text.c_str());
    if (fields.size() < 4) return Fault("a FEN needs at least four fields (board, side, castling, en passant)");
    if (fields.size() > 6) return Fault("unexpected text after the move counters: '%s'", fields[6].c_str());

    PieceCode grid[9][9] = {};   // [file][rank], 1-based
    if (const char* fault = ReadPlacement(fields[0], grid)) return fault;
    if (!PlaceInEntryOrder(grid)) return Fault("a piece that cannot be placed");

    const std::string& side = fields[1];
    if (side != "w" && side != "b") return Fault("side to move '%s' is neither w nor b", side.c_str());
    if (side == "b") {
        sideToMove = BLACK;
        hashKey[0] ^= movedHash;
    }

    const std::string& castling = fields[2];
    uint8_t rights = 0;
    if (castling != "-") {
        for (const char c : castling) {
            const char letter[2] = {c, 0};
            uint8_t bit = 0;
            Square rookSquare = 0;
            Colour colour = WHITE;
            switch (c) {
                case 'K': bit = CASTLE_WK; rookSquare = MakeSquare(8, 1); colour = WHITE; break;
                case 'Q': bit = CASTLE_WQ; rookSquare = MakeSquare(1, 1); colour = WHITE; break;
                case 'k': bit = CASTLE_BK; rookSquare = MakeSquare(8, 8); colour = BLACK; break;
                case 'q': bit = CASTLE_BQ; rookSquare = MakeSquare(1, 8); colour = BLACK; break;
                default: return Fault("'%s' is no castling right", letter);
            }
            if (rights & bit) return Fault("castling right %s given twice", letter);
            const Square kingHome = colour == WHITE ? MakeSquare(5, 1) : MakeSquare(5, 8);
            if (board[kingHome] != (KING | colour) || board[rookSquare] != (ROOK | colour))
                return Fault("castling right %s without its king and rook on their squares", letter);
            rights |= bit;
        }
    }
    for (const uint8_t bit : {CASTLE_WK, CASTLE_WQ, CASTLE_BK, CASTLE_BQ})
        if (rights & bit) GrantCastlingRight(bit);

    const std::string& passant = fields[3];
    if (passant != "-") {
        if (passant.size() != 2 || passant[0] < 'a' || passant[0] > 'h' || passant[1] < '1' || passant[1] > '8')
            return Fault("'%s' is no en passant square", passant.c_str());
        const Square ep = MakeSquare(passant[0] - 'a' + 1, passant[1] - '0');
        const bool whiteToMove = sideToMove == WHITE;
        // Behind a pawn of the side that just moved, which passed it and
        // the square before it.
        const Square pawnSquare = static_cast<Square>(whiteToMove ? ep - 16 : ep + 16);
        const Square origin = static_cast<Square>(whiteToMove ? ep + 16 : ep - 16);
        const PieceCode pawn = static_cast<PieceCode>(PAWN | Opponent(sideToMove));
        if (RankOf(ep) != (whiteToMove ? 6 : 3) || board[ep] != EMPTY || board[origin] != EMPTY ||
            board[pawnSquare] != pawn)
            return Fault("en passant square %s does not fit the position", passant.c_str());
        enPassantSquare[0] = ep;
        hashKey[0] ^= enPassantHashTable[FileOf(ep)];
    }

    // Move counters, when present, are checked and not used.
    if (fields.size() >= 5 && !IsCount(fields[4]))
        return Fault("halfmove clock '%s' is not a count", fields[4].c_str());
    if (fields.size() >= 6 && !IsCount(fields[5]))
        return Fault("move number '%s' is not a count", fields[5].c_str());

    ply = 0;
    lastIrreversiblePly[0] = 0;
    ComputePieceSquareSums();
    return nullptr;
}

bool SetupFromFen(const char* fen) { return ReadFen(fen) == nullptr; }
