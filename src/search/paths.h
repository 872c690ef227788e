// Principal-variation paths, the allocation counters, thinking output and
// the search statistics lines.
#pragma once

#include <cstdint>

#include "board/board.h"

// An element's text is composed when first read (PathText): setting a move
// keeps what it is composed from, the moving piece and the turn's context,
// and the quiescence mark made meanwhile is applied then as well.
struct PvNode {
    char text[8];          // read it through PathText
    Move move;
    PvNode* next;
    uint8_t mover;         // of a pending text
    uint8_t textContext;   // of a pending text (MoveTextContext)
    uint8_t textState;     // PATH_TEXT_* bits; 0: text holds the text
};
constexpr uint8_t PATH_TEXT_PENDING = 1;
constexpr uint8_t PATH_TEXT_MARKED = 2;          // marked for the capture search
constexpr uint8_t PATH_TEXT_SEVENTH_BLANK = 4;   // unmarked: the seventh character is a blank

// Counted path elements (with allocatedMoveLists of board/move_list.h the
// two allocation counters): 0 when everything was released.
inline uint16_t allocatedPathMoves = 0;
inline void ResetPathCounter() { allocatedPathMoves = 0; }

// Elements come from chunks of PATH_CHUNK_NODES recycled through a free
// list; at most PATH_POOL_CHUNKS chunks exist (a live set far beyond any
// search: exhausting it is reported as a failed allocation).
constexpr int PATH_CHUNK_NODES = 4096;
constexpr int PATH_POOL_CHUNKS = 256;

// Takes an element from the free list (allocation failure ends the process).
PvNode* NewPathNode();
// An element set to move (as SetPathMove sets it) and followed by next.
PvNode* NewPathElement(const Move& move, PvNode* next);
void FreePath(PvNode* first);
void SetPathMove(PvNode* element, const Move& move);
// The element's text (seven characters and a zero): the move's text in the
// position it was set in, or empty for an element without a move, with the
// quiescence mark as made.
const char* PathText(PvNode* element);
// ".", then the first six characters of the text (once); unmarking takes
// the dot off and leaves a blank in the seventh place.
void MarkQuiescence(PvNode* element);
void UnmarkQuiescence(PvNode* element);
// An element's text (seven characters and a zero) into out, without
// composing it in place.
void ComposePathText(const PvNode* element, char* out);
// The thinking line of rootPaths[0] with its depth and score: handed to the
// front end's hook while postThinking is on (XBoard's line or UCI's info
// line; without a hook there is none).
void ReportThinkingLine(int depth, int score);
using ThinkingLineHook = void (*)(int depth, int score);
inline ThinkingLineHook thinkingLineHook = nullptr;
// Called after every iteration of the root search, the last (cut) one
// included, with its depth and the best score, while rootPaths[0] holds
// the best move and its line: a front end that must show the move the
// search now plays installs it (UCI, when a later root move took the lead).
using IterationEndHook = void (*)(int depth, int score);
inline IterationEndHook iterationEndHook = nullptr;
// Releases the element pool back to the system (tests, end of process).
void ReleasePathPool();

// Statistics lines of a root search (printed by the root when the
// table statistics are switched on).
// Node line; iterationSeconds < 0 means no iteration reached its end.
void PrintNodeStatistics(double iterationSeconds);
void PrintTableStatistics();
void PrintGeneratorStatistics();
