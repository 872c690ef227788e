// The engine's tables in their one order of building, shared by the
// protocol's initialisation, the tools and the test fixtures.
#pragma once

#include <cstdint>

#include "board/board.h"

// Keys from the seed with their uniqueness check, the empty board, geometry,
// piece letters, piece values, the start position, the move coding tables
// and the piece-square tables scaled for the side the engine plays.
void SetUpTables(uint32_t keySeed, Colour engineSide);

// SetUpTables, then the evaluation tables a search builds at its start, so
// that positions can be evaluated and searched at once (tools, tests).
void SetUpTablesForTools(uint32_t keySeed, Colour side = BLACK);
