#pragma once

// The engine's turn: census, search, resignation, draw claim, announcement.
// Returns true when the command loop must return (resignation, draw claim).
bool RunMoveCycle();
