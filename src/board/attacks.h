// Check, pin and attack analysis.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/bits.h"
#include "board/position.h"
#include "board/types.h"

struct RayHit {
    Square square = 0;
    PieceCode content = 0;
};

namespace attacks_detail {

// Resets pinDirection and pinnedSquareBits to no pin.
void ClearPins();
// The checks and pins of the side to move, whose king stands on k (bit
// index kb), when something of them is lined up with it (lined: their
// sliders on the king's lines, each able to move along its line) or in
// reach of it (leapers: their knights and pawns that attack it). The pins
// of the last analysis are cleared first.
void AnalyseThreats(int k, int kb, int them, uint64_t lined, uint64_t leapers);

}  // namespace attacks_detail

// Checks and pins of the side to move: checkCount, checkers (in the order
// the generators rely on), pinDirection and pinnedSquareBits. Only a line
// that holds a slider of them able to move along it can carry a check or a
// pin: the common case, nothing of them lined up with the king or in reach
// of it, is settled here, inline at every node (the rest is a call).
inline void AnalyseChecks() {
    using namespace board_bits;
    // Locals as full-width integers: the compiler spills them without the
    // narrow stores that stall a later wide reload.
    const int us = sideToMove;
    const int them = us ^ 1;
    const int k = kingSquare[us];
    // Both records cleared whole, in one store (of a record beyond
    // checkCount only the direction is read). The records are trivially
    // copyable: the word is copied over them as bytes.
    constexpr uint64_t kNoCheckers = 0;
    static_assert(sizeof checkers == sizeof kNoCheckers, "the two records fill a word");
    std::memcpy(static_cast<void*>(checkers), &kNoCheckers, sizeof checkers);

    const int kb = BitIndex(static_cast<Square>(k));
    const uint64_t diagonal = DiagonalSliders(them);
    const uint64_t orthogonal = OrthogonalSliders(them);
    const uint64_t lined = (bitTables.diagonals[kb] & diagonal) | (bitTables.orthogonals[kb] & orthogonal);
    const uint64_t leapers =
        (bitTables.knight[kb] & pieceBits[them][1]) | (bitTables.pawnFrom[them][kb] & pieceBits[them][0]);
    if (lined | leapers) {
        attacks_detail::AnalyseThreats(k, kb, them, lined, leapers);
        return;
    }
    checkCount = 0;
    if (pinnedSquareBits != 0) attacks_detail::ClearPins();
}
int IsAttacked(Square square, Colour colour);
// IsAttacked for a colour 0 or 1 given by the template argument, on a bit
// index (64 for a cell that is not a real square).
template <int a>
int AttackedBy(int sb);
// IsAttacked for a square below SQUARE_LIMIT: inlined where the colour is a
// constant (the generators, compiled once per side), it calls the test for
// that colour without a branch on it, which in a search alternates from
// node to node.
inline int SquareAttackedBy(Square square, Colour colour) {
    const int sb = board_bits::BitIndex(square);
    return colour == 1 ? AttackedBy<1>(sb) : AttackedBy<0>(sb);
}
int FirstPieceOnRay(int stepLimit, const Square* ray, RayHit& result);
