// Squares from their names in tests.
#pragma once

#include "board/types.h"

// "e4" -> square (two characters, file letter then rank digit).
constexpr Square Sq(const char* name) { return MakeSquare(name[0] - 'a' + 1, name[1] - '0'); }
