#include "board/move_list.h"

#include <cstdlib>

#include "base/base.h"

namespace {

// Blocks are carved from chunks allocated on demand; the pool stops growing
// at MAX_BLOCKS, which no search comes near (one list per ply of a line).
constexpr int BLOCKS_PER_CHUNK = 64;
constexpr int MAX_CHUNKS = 64;
constexpr int MAX_BLOCKS = BLOCKS_PER_CHUNK * MAX_CHUNKS;

Move* chunks[MAX_CHUNKS];
int chunkCount = 0;
Move* freeBlocks[MAX_BLOCKS];
int freeCount = 0;

bool GrowPool() {
    if (chunkCount >= MAX_CHUNKS) return false;
    void* memory = std::malloc(sizeof(Move) * MOVE_BUFFER_SIZE * BLOCKS_PER_CHUNK);
    if (memory == nullptr) return false;
    Move* chunk = static_cast<Move*>(memory);
    chunks[chunkCount++] = chunk;
    for (int i = BLOCKS_PER_CHUNK - 1; i >= 0; --i) freeBlocks[freeCount++] = chunk + i * MOVE_BUFFER_SIZE;
    return true;
}

}  // namespace

Move* TakeMoveBlock() {
    if (freeCount == 0 && !GrowPool()) AllocationFailed();
    return freeBlocks[--freeCount];
}

void ReturnMoveBlock(Move* block) {
    if (block == nullptr || freeCount >= chunkCount * BLOCKS_PER_CHUNK) return;
    freeBlocks[freeCount++] = block;
}

void CountMoveList() { ++allocatedMoveLists; }

void FreeMoveList(Move* list) {
    if (list == nullptr) return;
    if (freeCount >= chunkCount * BLOCKS_PER_CHUNK) return;
    freeBlocks[freeCount++] = list;
    --allocatedMoveLists;
}

void ReleaseMovePool() {
    for (int i = 0; i < chunkCount; ++i) std::free(chunks[i]);
    chunkCount = 0;
    freeCount = 0;
}
