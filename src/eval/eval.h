// Front door of eval/: piece values and tables, the material census, the
// static evaluation, and the one set-up sequence of the engine's tables.
#pragma once

#include "eval/census.h"
#include "eval/evaluate.h"
#include "eval/setup.h"
#include "eval/values.h"
