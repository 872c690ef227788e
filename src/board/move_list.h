// Counted move-list allocation. Lists come from a pool of 256-move blocks
// recycled through a free list; every take and give-back is counted in
// allocatedMoveLists. An exhausted pool is reported as a failed allocation.
#pragma once

#include <cstdint>

#include "board/types.h"

// Lists handed out and not yet released: 0 when everything was released.
inline uint16_t allocatedMoveLists = 0;
inline void ResetMoveListCounter() { allocatedMoveLists = 0; }

// Takes a block (not counted yet); ends the process on exhaustion.
Move* TakeMoveBlock();
// Returns an uncounted block (used when a generator found no move).
void ReturnMoveBlock(Move* block);
// Counts a block as a handed-out list.
void CountMoveList();
// Releases a counted list; nullptr is ignored.
void FreeMoveList(Move* list);
// Releases every block back to the system (tests, end of process).
void ReleaseMovePool();

// Room for one list in a caller's frame, left uninitialised: an array of
// moves would be cleared at every entry (the record's fields have default
// values). Moves are plain records, written into it whole.
struct MoveBuffer {
    alignas(Move) unsigned char bytes[sizeof(Move) * MOVE_BUFFER_SIZE];
    Move* Moves() { return reinterpret_cast<Move*>(bytes); }
};
