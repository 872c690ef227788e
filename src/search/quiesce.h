#pragma once

#include <cstdint>

#include "search/paths.h"

struct TtResult;

// The capture search of the position, given the table entry the caller
// found for it (depth -1: none), or nullptr to have it probed here (the
// capture search's own children: four arguments, all in registers).
int Quiesce(int alpha, int beta, PvNode** pathSlot, const TtResult* entry);
