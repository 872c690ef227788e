// The engine's move notation.
#pragma once

#include "board/position.h"
#include "board/types.h"
#include "driver/game_state.h"

// Writes the seven-character text and its terminating zero into buffer
// (at least 8 bytes); sets captureSeparator. Call before the move is made.
void FormatMoveText(const Move& move, char* buffer);

// What a text depends on besides the move and the moving piece, for a move
// of side `us`: whose turn it is against the engine's side, and force mode.
// Texts kept for later (the record's, the search lines') keep this and the
// piece, and are composed when read.
constexpr int TEXT_ENGINES_TURN = 1;   // castling as 0-0 / 0-0-0
constexpr int TEXT_TAKES_X = 2;        // capture separator 'x'
constexpr int TEXT_ENGINE_BLACK = 4;   // the other side castles as e1-g1 / e1-c1
inline int MoveTextContext(int us) {
    const int enginesTurn = engineSide == us;
    return enginesTurn * TEXT_ENGINES_TURN + (enginesTurn && !forceMode) * TEXT_TAKES_X +
           (engineSide == BLACK) * TEXT_ENGINE_BLACK;
}

// MoveTextContext as make and the search lines need it for every move:
// worked out for both sides at once and kept until the engine's side or
// force mode changes.
struct MoveTextContextCache {
    int engineSide = -1;
    int32_t forceMode = 0;
    uint8_t context[2] = {0, 0};
};
inline MoveTextContextCache moveTextContextCache;
inline int CachedMoveTextContext(int us) {
    MoveTextContextCache& cache = moveTextContextCache;
    if (cache.engineSide != engineSide || cache.forceMode != forceMode) [[unlikely]] {
        cache.engineSide = engineSide;
        cache.forceMode = forceMode;
        cache.context[0] = static_cast<uint8_t>(MoveTextContext(0));
        cache.context[1] = static_cast<uint8_t>(MoveTextContext(1));
    }
    return cache.context[us & 1];
}

// The text FormatMoveText writes, from the moving piece and such a context
// (captureSeparator is left alone).
void ComposeMoveText(const Move& move, int mover, int context, char* buffer);
