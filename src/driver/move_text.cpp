#include "driver/move_text.h"

void FormatMoveText(const Move&, char* buffer) { buffer[0] = 0; }
