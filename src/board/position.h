// The one position of the engine: board, piece lists, running sums and the
// per-ply history that is both the game record and the search's move stack.
#pragma once

#include <cstdint>

#include "board/types.h"

struct PieceListEntry {
    Square square = 0;
    PieceCode piece = 0;
    // Fills the entry to four bytes so that make and unmake write it as one
    // word (a narrower write stalls a following whole-entry read).
    uint8_t spare = 0;
};
static_assert(sizeof(PieceListEntry) == 4, "a piece list entry is one word");

struct CheckerInfo {
    Square square = 0;
    int16_t direction = 0;   // step from the king toward a slider; 0 for knight or pawn
};

inline PieceCode board[BOARD_CELLS];
inline Colour sideToMove = WHITE;

// Each colour's list fills one cache line.
alignas(64) inline PieceListEntry pieceList[2][16];
inline uint8_t pieceCount[2];
inline uint8_t pieceIndex[SQUARE_LIMIT];
inline Square kingSquare[2];

// Occupied real squares, one bit each (board/bits.h gives the mapping);
// kept with the board by the set-up and by make and unmake.
inline uint64_t occupiedSquares = 0;
// The same per colour and kind slot (0 pawn .. 5 king, 7 for a code with
// no kind bit, which never stands on the board).
inline uint64_t pieceBits[2][8];

// The running sums, kept by make and unmake. They lie in one 16-byte
// record, so that saving and restoring them with a ply (sumsBeforeMove) is
// one load and one store; material and pieceSquareSum name its fields.
struct RunningSums {
    int32_t material[2];
    int16_t pieceSquareSum[2];
    uint32_t spare;   // fills the record to 16 bytes
};
static_assert(sizeof(RunningSums) == 16, "the running sums are one 16-byte record");
alignas(16) inline RunningSums runningSums;
inline constexpr int32_t (&material)[2] = runningSums.material;
inline constexpr int16_t (&pieceSquareSum)[2] = runningSums.pieceSquareSum;

// History, indexed by ply.
inline uint16_t ply = 0;
// The game record, gameMoves[p] for ply p, one slot into gameMoveSlots:
// slot 0 stays empty, so that the move before ply 0 reads as none (its
// square 0) without a test.
inline Move gameMoveSlots[HISTORY_PLIES + 1];
inline constexpr Move* gameMoves = gameMoveSlots + 1;
inline char moveText[HISTORY_PLIES][8];
// Make writes a ply's text only when it is first read (RecordedMoveText, board/move_text.h):
// this holds what the text is composed from, the moving piece (low byte)
// and the context of its text (bits 8 to 14; given by MakeGameMove, 0 for
// the search's moves), and MOVE_TEXT_WRITTEN once moveText holds the text.
// Make leaves that bit clear, so that its entry is the mover alone; a ply
// never made reads as written (its text is moveText's, empty at the start).
constexpr uint16_t MOVE_TEXT_WRITTEN = 0x8000;
struct MoveTextSources {
    uint16_t entry[HISTORY_PLIES];
    constexpr MoveTextSources() : entry() {
        for (uint16_t& source : entry) source = MOVE_TEXT_WRITTEN;
    }
};
inline MoveTextSources moveTextSources;
inline constexpr uint16_t (&moveTextSource)[HISTORY_PLIES] = moveTextSources.entry;
inline uint8_t castlingRights[HISTORY_PLIES];
inline Square enPassantSquare[HISTORY_PLIES];
inline uint64_t hashKey[HISTORY_PLIES];          // low 32 bits = low word, high 32 bits = high word
inline uint16_t lastIrreversiblePly[HISTORY_PLIES];
inline uint16_t recordLength = 0;
// The running sums as they were before the move made at each ply: take-back
// restores them instead of working them out again.
alignas(16) inline RunningSums sumsBeforeMove[HISTORY_PLIES];
inline Square lastMoveTo = 0;

// Results of AnalyseChecks for the side to move.
inline uint8_t checkCount = 0;
// Word-aligned: the check analysis clears both records in one store.
alignas(uint64_t) inline CheckerInfo checkers[2];
inline int16_t pinDirection[SQUARE_LIMIT];
// The squares given a pin direction, one bit each (order of occupiedSquares).
inline uint64_t pinnedSquareBits = 0;

inline uint32_t HashLow(uint64_t key) { return static_cast<uint32_t>(key); }
inline uint32_t HashHigh(uint64_t key) { return static_cast<uint32_t>(key >> 32); }

// Restores every variable above to its start-of-process value.
void ResetPositionState();
// All of board's state as at the start of the process: the position, the
// tables the initialisation builds (geometry, keys, piece letters, move
// codes), the evaluation's tables kept here, the counters and the text
// context. The move-list pool is released separately (ReleaseMovePool).
void ResetBoardState();
