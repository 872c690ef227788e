/*
 * Supplies no input: reads fail and lines count as blank.
 */
#include "driver/line_reader.h"

bool ReadLine(FILE*, char*) { return false; }
bool IsBlankLine(const char*) { return true; }
bool AnalyzeInputPending() { return false; }
