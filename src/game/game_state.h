// Game-control state of the protocol-neutral core: whom the engine plays,
// force mode, the move count and the last root score. Process-lifetime
// flags are kept apart from the per-game values that every initialisation
// resets.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/search.h"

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

inline int32_t moveCount = 0;
inline int16_t rootScore = 0;
inline void SetMoveCount(int32_t count) { moveCount = count; }
// The context of the side to move's move texts for the side the engine
// plays and force mode.
inline int GameTextContext() { return MoveTextContextFor(sideToMove, engineSide, forceMode != 0); }
// Plays a move of the game, recorded with its text's context.
inline void PlayGameMove(const Move& move) { MakeGameMove(move, GameTextContext()); }
inline void CountMove() { ++moveCount; }

// The move count, the last score and the clock (time_control.h) back to
// start-of-process values; the side, force mode and the table-size
// choices are kept.
void ResetClockAndCounters();
// Restores all of the core's state (this header, engine.h, time_control.h)
// and the search switches to start-of-process values.
void ResetCoreState();
