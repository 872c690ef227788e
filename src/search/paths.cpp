/*
 * Hands out the linked elements of move lines from a pool and puts a move's text together only
 * when it is read. Chunks of elements feed one free list: taking an element pops its head, freeing
 * a path pushes the elements back, and memory returns to the system only when the whole pool is
 * released. Marks made before a text exists are kept as state bits and applied when it is
 * composed, with the same result as shifting a finished text. The statistics lines at the end are
 * worked out from the search's shared counters.
 */
#include "search/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "board/board.h"
#include "hash/transposition.h"
#include "search/search_state.h"

namespace {

PvNode* pathChunks[PATH_POOL_CHUNKS];
int pathChunkCount = 0;
// Linked through the elements' own next fields, so a free element's next no longer belongs to any
// path.
PvNode* freePathNodes = nullptr;

// Adds one chunk to the free list; a full chunk table or a failed
// allocation ends the process like any failed allocation.
[[gnu::cold, gnu::noinline]] void GrowPathPool() {
    if (pathChunkCount >= PATH_POOL_CHUNKS) AllocationFailed();
    auto* chunk = static_cast<PvNode*>(std::malloc(sizeof(PvNode) * PATH_CHUNK_NODES));
    if (chunk == nullptr) AllocationFailed();
    pathChunks[pathChunkCount++] = chunk;
    // Linked from the last element down, so that elements are handed out in rising address order.
    for (int i = PATH_CHUNK_NODES - 1; i >= 0; --i) {
        chunk[i].next = freePathNodes;
        freePathNodes = &chunk[i];
    }
}


}  // namespace

void ComposePathText(const PvNode* element, char* out) {
    const int state = element->textState;
    if (!(state & PATH_TEXT_PENDING)) {
        std::memcpy(out, element->text, 8);
        return;
    }
    ComposeMoveText(element->move, element->mover, element->textContext, out);
    // The blank goes in before the shift: for an element unmarked and then marked again, "abcdefg"
    // becomes "abcdef " and then ".abcdef", as it would in a finished text.
    if (state & PATH_TEXT_SEVENTH_BLANK) out[6] = ' ';
    if (state & PATH_TEXT_MARKED) {
        // Runs from the end down, so that each character is copied before it is overwritten; the
        // seventh is lost.
        for (int i = 6; i >= 1; --i) out[i] = out[i - 1];
        out[0] = '.';
    }
    out[7] = '\0';
}

namespace {

// An element off the free list, its text cleared; the rest is the caller's to set.
inline PvNode* TakePathNode() {
    if (freePathNodes == nullptr) GrowPathPool();
    PvNode* node = freePathNodes;
    freePathNodes = node->next;
    std::memset(node->text, 0, sizeof node->text);
    ++allocatedPathMoves;
    return node;
}

}  // namespace

PvNode* NewPathNode() {
    PvNode* node = TakePathNode();
    // With the state 0 and the text cleared, PathText gives an empty string; the zero move.from
    // tells the capture search that there is no move here.
    node->textState = 0;
    node->move = Move{};
    node->next = nullptr;
    return node;
}

// The new element takes over next: freeing the path from its head frees that line too.
PvNode* NewPathElement(const Move& move, PvNode* next) {
    PvNode* node = TakePathNode();
    SetPathMove(node, move);
    node->next = next;
    return node;
}

void FreePath(PvNode* first) {
    while (first != nullptr) {
        // Read before the link is redirected into the free list. The caller's own pointer is left
        // as it was, so callers that keep the slot set it to null.
        PvNode* following = first->next;
        first->next = freePathNodes;
        freePathNodes = first;
        --allocatedPathMoves;
        first = following;
    }
}

void SetPathMove(PvNode* element, const Move& move) {
    const int from = move.from;
    element->move = move;
    // The piece is read from the board now, so the move must not be made yet; a from square
    // outside the board reads cell 0 instead.
    element->mover = board[from < BOARD_CELLS ? from : 0];
    element->textContext = searchTextContext[sideToMove & 1];
    // A plain assignment: marks belonging to the element's former move are dropped.
    element->textState = PATH_TEXT_PENDING;
}

const char* PathText(PvNode* element) {
    if (element->textState & PATH_TEXT_PENDING) {
        ComposePathText(element, element->text);
        // The marks are in the text now; clearing the state keeps them from being applied a second
        // time.
        element->textState = 0;
    }
    return element->text;
}

void MarkQuiescence(PvNode* element) {
    const int state = element->textState;
    if (state & PATH_TEXT_PENDING) {
        element->textState = static_cast<uint8_t>(state | PATH_TEXT_MARKED);
        return;
    }
    char* text = element->text;
    // The leading dot is what shows a finished text to be marked already, so a second call changes
    // nothing.
    if (text[0] == '.') return;
    for (int i = 6; i >= 1; --i) text[i] = text[i - 1];
    text[0] = '.';
    text[7] = '\0';
}

void UnmarkQuiescence(PvNode* element) {
    const int state = element->textState;
    if (state & PATH_TEXT_PENDING) {
        // Marking would have cost the seventh character, so the blank bit replaces the mark; a
        // text never marked keeps all seven.
        if (state & PATH_TEXT_MARKED)
            element->textState = static_cast<uint8_t>((state & ~PATH_TEXT_MARKED) | PATH_TEXT_SEVENTH_BLANK);
        return;
    }
    char* text = element->text;
    if (text[0] != '.') return;
    for (int i = 0; i < 6; ++i) text[i] = text[i + 1];
    text[6] = ' ';
    text[7] = '\0';
}

void ReportThinkingLine(int depth, int score) {
    if (postThinking && thinkingLineHook != nullptr) thinkingLineHook(depth, score);
}

// Every element dies with its chunk, so no path may be used afterwards. The pool can be used
// again: the empty free list makes the next request allocate a new chunk.
void ReleasePathPool() {
    for (int i = 0; i < pathChunkCount; ++i) {
        std::free(pathChunks[i]);
        pathChunks[i] = nullptr;
    }
    pathChunkCount = 0;
    freePathNodes = nullptr;
}

void PrintNodeStatistics(double iterationSeconds) {
    // Stays 0 for the negative time of a search without a finished iteration. Otherwise 500000
    // nodes in 2.0 seconds give 250000.
    unsigned long rate = 0;
    // Under a millisecond the quotient says nothing (and could overflow).
    if (nodeCount != 0 && iterationSeconds >= 0.001)
        rate = static_cast<unsigned long>(static_cast<double>(nodeCount) / iterationSeconds);
    Say("%lu nodes (int:%lu, leaf:%lu, quies:%lu), %lu n/s\n",
                static_cast<unsigned long>(nodeCount), static_cast<unsigned long>(interiorCount),
                static_cast<unsigned long>(leafCount), static_cast<unsigned long>(quiesCount), rate);
}

void PrintTableStatistics() {
    const uint32_t filled = TtFilledCount();
    // 50 hits in 200 reads give 25.00; without reads the test avoids dividing by zero.
    const double hitPercent =
        ttReads != 0 ? static_cast<double>(ttHits) * 100.0 / static_cast<double>(ttReads) : 0.0;
    Say("%lu filled (%5.2f%%), %lu reads, %lu hits (%5.2f%%) %lu writes\n",
                static_cast<unsigned long>(filled), TtFillPercent(),
                static_cast<unsigned long>(ttReads), static_cast<unsigned long>(ttHits), hitPercent,
                static_cast<unsigned long>(ttWrites));
    Say("%lu collisions, %lu expected\n", static_cast<unsigned long>(ttCollisions),
                static_cast<unsigned long>(TtExpectedCollisions(filled + ttCollisions)));
}

void PrintGeneratorStatistics() {
    const double average = generateCalls != 0
                               ? static_cast<double>(movesGenerated) / static_cast<double>(generateCalls)
                               : 0.0;
    Say("%lu moves in %lu times (%5.2f)\n", static_cast<unsigned long>(movesGenerated),
                static_cast<unsigned long>(generateCalls), average);
}
