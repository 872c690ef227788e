// The engine's move notation.
#pragma once

#include "board/types.h"

// Writes the seven-character text and its terminating zero into buffer
// (at least 8 bytes); sets captureSeparator. Call before the move is made.
void FormatMoveText(const Move& move, char* buffer);
