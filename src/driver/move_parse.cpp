/*
 * Accepts a move text and leaves it and all state untouched.
 */
#include "driver/move_parse.h"

void ParseMoveText(char*) {}
