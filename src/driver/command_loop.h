#pragma once

#include <cstdio>

// Reads and answers protocol commands from the stream until its end, a
// resignation or a draw claim.
void CommandLoop(FILE* stream);
