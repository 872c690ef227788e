#include "config/settings.h"

void ReadSettings(const char*) {}
void ApplySetting(const char*, const char*) {}
uint8_t ChooseKeepMethod(uint8_t current) { return current; }
void ResetSettingsForTests() {}
