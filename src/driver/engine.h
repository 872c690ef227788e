// Front door of driver/: the process entry and the initialisation sequence
// (the one way out of the process is base's Terminate).
#pragma once

#include <cstdint>

#include "base/base.h"

// The engine's version, in the banner and in the feature list.
inline constexpr const char* VERSION_TEXT = "1.26wb TQ";

inline int32_t acceptMemoryCommand = 1;
inline int32_t requestedTtBits = 0;
inline int32_t initDone = 0;
inline int32_t ignoreEmptyMove = 0;

// The engine's main: start-up, command loop on stdin, counters, exit 0.
int EngineMain(int argc, char** argv);
void PrintBanner();
void InterruptHandler(int signalNumber);
void InitialiseEngine();
// Keep method chosen by the Use_* settings (first non-zero in priority
// order); current when all are zero.
uint8_t ChooseKeepMethod(uint8_t current);
// The table of the initialisation: the requested size and the keep method
// of the settings.
void InitTableFromSettings();
void ResetAllocationCounters();
void PrintAllocationCounters();
