#pragma once

// Parses the interface's move text (rewritten in place, 256-byte buffer),
// plays the matching legal move or prints the protocol's error.
void ParseMoveText(char* text);
