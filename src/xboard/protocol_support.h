// Small text helpers of the XBoard front end (the word and number readers
// are base's), plus the line reader's reset for tests.
#pragma once

#include <cstdint>

#include "base/base.h"

// True when the line's only word is "." (the interface's status request).
bool IsStatusRequest(const char* line);

// Drops whatever the line reader holds (tests).
void ResetLineReader();

// The "go" command: first initialisation if needed, the engine takes the
// side to move, force mode off, move count conversion and clock adjustment.
void GoCommand();
