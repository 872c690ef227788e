// The start-up every front end shares and the initialisation sequence (the
// one way out of the process is base's Terminate).
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/base.h"
#include "game/game_state.h"
#include "game/time_control.h"

// The engine's version, in the banner and in the feature list.
inline constexpr const char* VERSION_TEXT = "1.26wb TQ";

inline int32_t acceptMemoryCommand = 1;
inline int32_t requestedTtBits = 0;
inline int32_t initDone = 0;
// The front ends' choices: the initialisation has run; the table size
// (bits) of the next initialisation.
inline void MarkInitialised() { initDone = 1; }
inline void RequestTableBits(int32_t bits) { requestedTtBits = bits; }

// The start-up before the banner, shared by every front end: black to
// play, unbuffered standard streams, the interrupt signal absorbed, the
// command line's options read.
void PrepareProcess(int argc, char** argv);
void InterruptHandler(int signalNumber);
void InitialiseEngine();
// Every piece of per-game state back to what a freshly started engine has:
// the material census and the game phase (eval), the depth cap, history
// and counters of the search, the move cycle's counters and the clock.
// Kept: the settings, the command line's choices, the table and its size,
// and the front end's switches. A new process starts with it; a front end
// that plays several games in one process calls it between them.
void ResetGameState();
// A new game as a newly started process would begin it: the settings back
// to their defaults (the command line's -coord again), the table's keep
// method chosen afresh, ResetGameState, then InitialiseEngine (the file
// read, the tables rebuilt, a new empty table of the size requested).
void InitialiseFreshEngine();
// Keep method chosen by the Use_* settings (first non-zero in priority
// order); current when all are zero.
uint8_t ChooseKeepMethod(uint8_t current);
// The table of the initialisation: the requested size and the keep method
// of the settings.
void InitTableFromSettings();
void ResetAllocationCounters();
void PrintAllocationCounters();
