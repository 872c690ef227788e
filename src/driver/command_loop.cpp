/*
 * Has an empty body: it returns at once, leaving the stream unread.
 */
#include "driver/command_loop.h"

void CommandLoop(FILE*) {}
