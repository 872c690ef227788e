// Legal move generation driven by the check and pin analysis.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/types.h"

// Generator statistics (the lists' moves and the generator calls); the root
// search clears them and prints them with the table statistics.
inline uint32_t movesGenerated = 0;
inline uint32_t generateCalls = 0;
inline void ResetGeneratorStatistics() {
    movesGenerated = 0;
    generateCalls = 0;
}

// Full legal list of the side to move. With count 0 the pointer is not written.
void GenerateMoves(Move*& list, int& count);
// GenerateMoves for a position not in check (else nothing), the pieces
// visited in the given order instead of the piece list's: a search below
// leaves the list of the same pieces permuted, and the order of a list
// decides ties between its moves.
void GenerateMovesInOrder(const PieceListEntry* pieces, int n, Move*& list, int& count);
// Quiescence list: captures and promotions, or all evasions in check.
// Relies on AnalyseChecks having run for the current position.
void GenerateCaptures(Move*& list, int& count);
// The same list written into buffer (MOVE_BUFFER_SIZE entries) instead of
// a block of the pool, counted alike in the generator statistics. Returns
// the count.
int GenerateCapturesIntoBuffer(Move* buffer);
// That list split in two for a position in check (one or two checkers):
// the evasions written into buffer, uncounted (0 when not so in check),
// and then, once the list stands for a GenerateCaptures call, that call's
// count in the generator's statistics.
int GenerateEvasionsIntoBuffer(Move* buffer);
// The same for a position the caller knows to be in one or two checks.
int GenerateEvasionsInCheck(Move* buffer);
void CountCaptureGeneration(int count);
// The other part, for a position not in one or two checks (the capture
// search lists the evasions of a check itself): GenerateCapturesIntoBuffer
// without its test for a check.
int GenerateCapturesOutOfCheck(Move* buffer);

int KingHasLegalMove(Square king);
int CheckCanBeBlocked(const CheckerInfo& checker);
// Whether a bishop, rook or queen of the side to move can move onto s: it
// stands first on one of s's lines that its moves use, and its pin allows
// that line.
bool SliderCanMoveTo(Square s);

// The legal moves of the side to move written into buffer (MOVE_BUFFER_SIZE
// entries), in GenerateMoves order, without allocating and without touching
// the generator statistics. Returns the count. Used to check table moves.
int GenerateLegalIntoBuffer(Move* buffer);

// GenerateMoves's list (and its error report for more than two checkers)
// written into buffer (MOVE_BUFFER_SIZE entries) instead of a block of the
// pool, without the generator statistics. Returns the count. The perft's
// walk.
int GenerateMovesIntoBuffer(Move* buffer);
// The length of that list, with the same report, counted from each piece's
// target squares without writing the moves: the perft's last ply. The bits
// are counted by the processor's instruction where it has one, else (and
// always in the second form, which the tests compare) by BitCount.
int CountLegalMoves();
int CountLegalMovesWithBitCount();

// The captures and promotions of GenerateMoves's list, in their order, for a
// position not in check, written into buffer without the generator
// statistics. Relies on AnalyseChecks having run for the current position.
int GenerateTacticalIntoBuffer(Move* buffer);

// A move along step is allowed for a piece with this pin direction (the
// step from its king toward the pinning piece, or 0).
inline bool PinAllows(int pin, int step) { return pin == 0 || pin == step || pin == -step; }
// A pawn with this pin direction may push.
inline bool PushAllowed(int pin) { return pin == 0 || pin == 16 || pin == -16; }
// Whether taking en passant from f to t keeps the king's rank closed: with
// both pawns off it, no rook or queen of them may stand next to the king.
[[gnu::cold, gnu::noinline]] bool EnPassantKeepsRankClosed(Square f, Square t, Colour us, Colour them);

// Quick test of a move from elsewhere (a table entry): the mover is the side
// to move's, the destination empty or holding a piece of the opponent as
// the move says.
bool IsPlausibleMove(const Move& move);
// Whether the move is legal in the current position: the check analysis,
// then IsListedMove.
bool IsLegalMove(const Move& move);

// Whether GenerateMoves would list this exact move (all five fields) in the
// current position, decided for the one move without building the list.
// Relies on AnalyseChecks having run for the current position.
bool IsListedMove(const Move& move);
