#include "search/search_state.h"

void ResetSearchStateForTests() {}
