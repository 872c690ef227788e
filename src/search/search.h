// Front door of search/: the root search with its limits and outcome, the
// switches and counters the front end sets and reads, the lines and their
// allocation counter, and the history counters' reset.
#pragma once

#include "search/ordering.h"
#include "search/paths.h"
#include "search/root.h"
#include "search/search_state.h"
