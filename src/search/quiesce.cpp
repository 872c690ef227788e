#include "search/quiesce.h"

int Quiesce(int, int, PvNode**, int, int, uint8_t, uint32_t) { return 0; }
