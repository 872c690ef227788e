#include "driver/time_control.h"

int64_t MonotonicMilliseconds() { return 0; }
double MonotonicSeconds() { return 0.0; }
void TimeCommand(int32_t) {}
void LevelCommand(const char*) {}
void StCommand(int64_t) {}
void SdCommand(int32_t) {}
void GoTimeAdjustment() {}
