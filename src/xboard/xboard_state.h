// State of the XBoard front end: the line being handled, the protocol's
// mode, the move cycle's resignation and draw counters and the first empty
// move text's pass.
#pragma once

#include <cstdint>

constexpr int LINE_SIZE = 256;

inline char inputLine[LINE_SIZE];
inline char commandWord[LINE_SIZE];

inline int32_t xboardMode = 0;
// Lets the first empty move text after each initialisation pass silently.
inline int32_t ignoreEmptyMove = 0;

// Move cycle state (never reset by "new"; endgameReached and
// longCastlingFlag, which the tables follow, are eval's).
inline int32_t resignCounter = 0;
inline int32_t drawAcceptable = 0;
inline int32_t futileOffered = 0;

// Restores the front end's state (this header, the line reader's) and the
// core's to start-of-process values.
void ResetXboardState();
