// The move heap over the ordering relation itself, as the keyed heap of the
// searches must behave: the reference the ordering tests compare it with.
#pragma once

#include "board/types.h"
#include "search/ordering.h"

// Max-heap under MovePrecedes: the preferred move rises to the top. On
// equality the left child stays the candidate.
inline void MoveHeapSiftDown(Move* list, int start, int last) {
    const Move e = list[start];
    int i = start;
    for (;;) {
        int k = 2 * i + 1;
        if (k > last) break;
        if (k < last && MovePrecedes(list[k + 1], list[k])) ++k;
        if (!MovePrecedes(list[k], e)) break;
        list[i] = list[k];
        i = k;
    }
    list[i] = e;
}
