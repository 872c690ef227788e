// Shared vocabulary of the engine: squares, piece codes, moves, scores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

using Square = uint16_t;     // row * 16 + column on the 16 x 12 mailbox; 0 = no square
using PieceCode = uint8_t;   // colour bit | one kind bit; EMPTY or BORDER
using Colour = uint8_t;      // 1 white, 0 black

constexpr Colour WHITE = 1;
constexpr Colour BLACK = 0;
constexpr inline Colour Opponent(Colour c) { return c == 0 ? 1 : 0; }

constexpr PieceCode EMPTY = 0;
constexpr PieceCode PAWN = 2;
constexpr PieceCode KNIGHT = 4;
constexpr PieceCode BISHOP = 8;
constexpr PieceCode ROOK = 16;
constexpr PieceCode QUEEN = 32;
constexpr PieceCode KING = 64;
constexpr PieceCode BORDER = 128;

// Kind slot of a code: the first kind bit in the order pawn, knight, bishop,
// rook, queen, king (0..5), or -1 for a code with no kind bit. The key,
// evaluation and occupancy tables of a kind are indexed by it.
constexpr int KindSlotOf(int code) {
    for (int k = 0; k < 6; ++k) {
        if (code & (PAWN << k)) return k;
    }
    return -1;
}

constexpr int BOARD_CELLS = 192;    // 16 columns x 12 rows
constexpr int SQUARE_LIMIT = 153;   // tables indexed by square: 0..152

// Square helpers: a1 = 33, h8 = 152.
constexpr inline Square MakeSquare(int file, int rank) { return static_cast<Square>((rank + 1) * 16 + file); }
constexpr inline int FileOf(Square s) { return s & 15; }          // 1 = a
constexpr inline int RankOf(Square s) { return s / 16 - 1; }      // 1..8
constexpr inline bool IsRealSquare(int s) {
    return s >= 33 && s <= 152 && (s & 15) >= 1 && (s & 15) <= 8;
}

// Move flags
constexpr uint8_t MOVE_DOUBLE_PUSH = 1;
constexpr uint8_t MOVE_CASTLE_KING = 2;
constexpr uint8_t MOVE_CASTLE_QUEEN = 4;
constexpr uint8_t MOVE_EN_PASSANT = 8;
constexpr uint8_t MOVE_CAPTURE = 16;
constexpr uint8_t MOVE_PROMOTION = 32;

struct Move {
    Square from = 0;
    Square to = 0;
    PieceCode captured = 0;
    PieceCode promotion = 0;
    uint8_t flags = 0;
    // Fills the record to eight bytes so that it is copied as one word (a
    // copy in two parts stalls a following whole-record read); not part of
    // the move.
    uint8_t spare = 0;
};
static_assert(sizeof(Move) == 8, "a move record is one word");

// The five fields lie in the first seven bytes, without a gap.
static_assert(offsetof(Move, to) == 2 && offsetof(Move, captured) == 4 && offsetof(Move, promotion) == 5 &&
                  offsetof(Move, flags) == 6,
              "move fields are contiguous");

// Two records name the same move when all five fields are equal (compared
// as the seven bytes that hold them).
inline bool SameMove(const Move& a, const Move& b) { return std::memcmp(&a, &b, 7) == 0; }

// Castling-right bits
constexpr uint8_t CASTLE_WK = 1;
constexpr uint8_t CASTLE_WQ = 2;
constexpr uint8_t CASTLE_BK = 4;
constexpr uint8_t CASTLE_BQ = 8;

constexpr Square NO_EN_PASSANT = 1;

// Scores (side to move's point of view)
constexpr int INF_SCORE = 16000;
constexpr int MATE_SCORE = 10000;
constexpr int MATE_BOUND = 9900;

// Room in the per-ply history arrays (game record and search stack together).
constexpr int HISTORY_PLIES = 4096;
// Game moves are refused once the record reaches this ply, so that a search
// (at most 80 plies plus its capture lines) always fits above the game.
constexpr int MAX_GAME_PLY = HISTORY_PLIES - 512;

// Largest legal list is 218 moves; the buffer holds 256 and appending stops at 255.
constexpr int MOVE_BUFFER_SIZE = 256;
constexpr int MAX_LIST_MOVES = 255;
