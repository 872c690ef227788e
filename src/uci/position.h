// The "position" command: a FEN or the start position, then moves in
// coordinates, checked before anything of the current position changes.
#pragma once

#include <string>

#include "board/board.h"

// Runs "position" with the words after the command word. A malformed or
// illegal base position is reported as "info string" and the previous
// position is kept; an illegal or unreadable move is reported, the moves
// before it stay played and the rest is ignored.
void UciPositionCommand(const char* arguments);

// Sets up the start position (the position "go" searches before any
// "position" command).
void UciStartPosition();

// The move of the current position that the coordinate text names
// (e2e4, e1g1, e7e8q); false when none does.
bool FindUciMove(const char* text, Move& move);

// Forgets the position of the last command (a new session).
void UciResetPosition();
