// Game-control state of the protocol driver. Process-lifetime flags are
// kept apart from the per-game values that every initialisation resets.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/search.h"

constexpr int LINE_SIZE = 256;

inline char inputLine[LINE_SIZE];
inline char commandWord[LINE_SIZE];

// The side the engine plays and force mode (process-lifetime; black and on
// at start-up). Read-only here: SetEngineSide and SetForceMode change them
// and keep the notation's context (board/move_text.h) in step.
namespace game_detail {
inline Colour engineSide = BLACK;
inline int32_t forceMode = 1;
}  // namespace game_detail
inline const Colour& engineSide = game_detail::engineSide;
inline const int32_t& forceMode = game_detail::forceMode;
void SetEngineSide(Colour side);
void SetForceMode(int32_t on);

// Command loop state (the switches the search reads, analyzeMode, icsMode,
// positionEdited, moveNowRequest, stopSearch and postThinking, are the
// search's: search/search_state.h).
inline int32_t xboardMode = 0;
inline int32_t moveCount = 0;
inline int16_t rootScore = 0;

// Move cycle state (never reset by "new"; endgameReached and
// longCastlingFlag, which the tables follow, are eval's).
inline int32_t resignCounter = 0;
inline int32_t drawAcceptable = 0;
inline int32_t futileOffered = 0;

// The move cycle's counters, the last score and the clock (time_control.h)
// back to start-of-process values; the front end's switches (side, force
// and xboard modes) and the table-size choices are kept.
void ResetDriverGameState();
// Restores all driver state (this header, engine.h, time_control.h) and
// the search switches the driver sets to start-of-process values (tests).
void ResetDriverStateForTests();
