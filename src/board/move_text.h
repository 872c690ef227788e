// The engine's move notation: seven characters, piece letter, from square,
// separator, to square, promotion letter, with the castling texts. Board
// keeps what a text depends on, so that the texts of the record and of the
// search's lines can be written when they are read.
#pragma once

#include <cstdint>

#include "board/types.h"

// What a text depends on besides the move and the moving piece, for a move
// of one colour: whether it is the engine's turn, and whether the engine is
// in play (force mode off).
constexpr int TEXT_ENGINES_TURN = 1;   // castling as 0-0 / 0-0-0
constexpr int TEXT_TAKES_X = 2;        // capture separator 'x'
constexpr int TEXT_ENGINE_BLACK = 4;   // the other side castles as e1-g1 / e1-c1

// The context of a colour's moves for the engine's side and force mode.
constexpr uint8_t MoveTextContextFor(Colour us, Colour engineSide, bool forceMode) {
    const bool enginesTurn = engineSide == us;
    return static_cast<uint8_t>((enginesTurn ? TEXT_ENGINES_TURN : 0) | (enginesTurn && !forceMode ? TEXT_TAKES_X : 0) |
                                (engineSide == BLACK ? TEXT_ENGINE_BLACK : 0));
}


// The text of a move from the moving piece and a context, into buffer (at
// least 8 bytes, the text and its terminating zero).
void ComposeMoveText(const Move& move, int mover, int context, char* buffer);

// The text of a move of the side to move in the current position, in the
// context (TEXT_* bits) of that side's moves. Call before the move is made.
void FormatMoveText(const Move& move, int context, char* buffer);

// moveText of ply p (0 <= p < HISTORY_PLIES): the text of the move made
// there, as it read before it was made. Make leaves the writing to the
// first read; every reader of the record's texts goes through here.
const char* RecordedMoveText(int p);

// The record's texts from firstPly to lastPly, numbered, eight to a line.
void PrintGameListing(int firstPly, int lastPly);

// Coordinate notation, the one formatter of the engine, its tools and tests.
// The name of a square ("e4") into out (two characters, no terminator).
void WriteSquareName(Square s, char* out);
// The lower-case letter of a promotion move's piece (q, r, b, else n), 0
// for any other move.
char PromotionLetter(const Move& move);
// A move in coordinates into buffer (at least 6 bytes): from and to squares,
// then the promotion letter when there is one (e2e4, e1g1, e7e8q).
void FormatCoordinateMove(const Move& move, char* buffer);
