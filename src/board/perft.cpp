#include "board/perft.h"

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/movegen.h"

uint64_t Perft(int depth) {
    if (depth <= 0) return 1;
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    if (count == 0) return 0;
    uint64_t leaves = 0;
    if (depth == 1) {
        leaves = static_cast<uint64_t>(count);
    } else {
        for (int i = 0; i < count; ++i) {
            MakeMove(list[i]);
            leaves += Perft(depth - 1);
            UnmakeMove();
        }
    }
    FreeMoveList(list);
    return leaves;
}

uint64_t PerftDivide(int depth, DivideVisit visit) {
    Move moves[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(moves);
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        MakeMove(moves[i]);
        const uint64_t leaves = Perft(depth - 1);
        UnmakeMove();
        visit(moves[i], leaves);
        total += leaves;
    }
    return total;
}
