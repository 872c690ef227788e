// The XBoard thinking line (and its server line in ICS mode), which the
// front end installs as the search's thinking-line hook.
#pragma once

#include "search/search.h"

// The line of a path: six texts of eight columns per row.
void PrintPath(const PvNode* first);
// "depth score centiseconds nodes path" for rootPaths[0], then in ICS mode
// the same as a "tellics whisper kibitz" line.
void PrintThinkingLine(int depth, int score);
