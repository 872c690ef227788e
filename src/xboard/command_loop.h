#pragma once

#include <cstdio>

// The initialisation of "new" (and of the first "go" or "edit"): the
// engine's sequence, then the first empty move text's pass.
void InitialiseXboardGame();

enum class LoopEnd { Ended, HandedOver };

// Reads and answers protocol commands from the stream until its end, a
// resignation or a draw claim (Ended); or, when otherProtocol (if given)
// takes the session's first command, returns HandedOver at once with that
// line in inputLine.
LoopEnd CommandLoop(FILE* stream, bool (*otherProtocol)(const char* line) = nullptr);
