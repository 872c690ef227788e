// Front door of base/, the bottom layer: what every layer needs and nothing
// chess.
#pragma once

#include "base/clock.h"
#include "base/exit.h"
#include "base/line_reader.h"
#include "base/report.h"
#include "base/text.h"
