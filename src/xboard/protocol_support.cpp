/*
 * Skips blanks around one dot and then demands the terminator, so " . \n" passes while ".." fails.
 */
#include "xboard/protocol_support.h"

#include <cctype>

#include "game/game.h"

bool IsStatusRequest(const char* line) {
    int i = 0;
    while (line[i] != 0 && std::isspace(static_cast<unsigned char>(line[i]))) i++;
    if (line[i] != '.') return false;
    i++;
    while (line[i] != 0 && std::isspace(static_cast<unsigned char>(line[i]))) i++;
    return line[i] == 0;
}
