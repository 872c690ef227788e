/*
 * Walks the legal move tree by recursion on the one shared position, pairing MakeMove with
 * UnmakeMove so that the position is back as it was before the next sibling is tried.
 */
#include "board/perft.h"

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/movegen.h"

uint64_t Perft(int depth) {
    if (depth <= 0) return 1;
    // The last ply is counted, not listed.
    if (depth == 1) return static_cast<uint64_t>(CountLegalMoves());
    MoveBuffer buffer;
    Move* moves = buffer.Moves();
    const int count = GenerateMovesIntoBuffer(moves);
    uint64_t leaves = 0;
    for (int i = 0; i < count; ++i) {
        MakeMove(moves[i]);
        leaves += Perft(depth - 1);
        UnmakeMove();
    }
    return leaves;
}

uint64_t PerftDivide(int depth, DivideVisit visit) {
    Move moves[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(moves);
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        MakeMove(moves[i]);
        // With depth 1 this is Perft(0), so each root move counts 1.
        const uint64_t leaves = Perft(depth - 1);
        UnmakeMove();
        // Called after the take-back, so the visitor sees the root position.
        visit(moves[i], leaves);
        total += leaves;
    }
    return total;
}
