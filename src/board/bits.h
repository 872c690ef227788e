// Occupancy of the 64 real squares as one 64-bit word, kept by make and
// unmake and by the set-up, so that the first piece along a line is found
// with one bit scan instead of a walk over the empty squares.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "board/geometry.h"
#include "board/position.h"
#include "board/types.h"

namespace board_bits {

// Lines 0..3 are the diagonal directions of diagonalDirections, lines 4..7
// the orthogonal directions of orthogonalDirections, in the same order
// (board/geometry.h).
constexpr int LINE_COUNT = 8;

// The largest difference of two real squares: lineTo is indexed by a
// difference plus this.
constexpr int LINE_OFFSET = 119;

// The step along a line (0..7). Where the line is a constant the compiler
// folds it; for a line known only at run time bitTables.step holds the same
// steps.
constexpr int LineStep(int line) { return line < 4 ? diagonalDirections[line] : orthogonalDirections[line - 4]; }

struct BitTables {
    uint64_t mask[SQUARE_LIMIT];      // bit of a real square, 0 for any other cell
    uint8_t index[SQUARE_LIMIT];      // bit index of a real square, 64 for any other cell
    Square square[64];                // square of a bit index
    uint64_t ray[65][LINE_COUNT];     // squares beyond a bit index along a line; row 64 empty
    uint64_t diagonals[65];           // the four diagonal rays together
    uint64_t orthogonals[65];         // the four orthogonal rays together
    uint64_t knight[65];              // a knight's jump away
    uint64_t king[65];                // a king's step away
    uint64_t pawnFrom[2][65];         // where a pawn of the colour stands to attack the square
    uint64_t pawnTo[2][65];           // the squares a pawn of the colour attacks from there
    int16_t step[LINE_COUNT];         // the step along a line
    // The line from a square to another on one of its lines, by their
    // difference (to - from) plus LINE_OFFSET; 0 for a difference on none.
    uint8_t lineTo[2 * LINE_OFFSET + 1];

    constexpr BitTables()
        : mask(), index(), square(), ray(), diagonals(), orthogonals(), knight(), king(), pawnFrom(), pawnTo(), step(),
          lineTo() {
        for (int l = 0; l < LINE_COUNT; ++l) step[l] = static_cast<int16_t>(LineStep(l));
        for (int l = 0; l < LINE_COUNT; ++l) {
            for (int n = 1; n <= 7; ++n) lineTo[LINE_OFFSET + n * step[l]] = static_cast<uint8_t>(l);
        }
        const int16_t* const jumps = knightOffsets;
        for (int s = 0; s < SQUARE_LIMIT; ++s) {
            index[s] = 64;
            if (!IsRealSquare(s)) continue;
            const int i = (s >> 4) * 8 + (s & 15) - 17;
            index[s] = static_cast<uint8_t>(i);
            mask[s] = uint64_t{1} << i;
            square[i] = static_cast<Square>(s);
        }
        for (int s = 0; s < SQUARE_LIMIT; ++s) {
            if (!IsRealSquare(s)) continue;
            const int i = index[s];
            for (int l = 0; l < LINE_COUNT; ++l) {
                uint64_t bits = 0;
                for (int t = s + step[l]; IsRealSquare(t); t += step[l]) bits |= mask[t];
                ray[i][l] = bits;
                if (l < 4) diagonals[i] |= bits;
                else orthogonals[i] |= bits;
                if (IsRealSquare(s + step[l])) king[i] |= mask[s + step[l]];
            }
            for (int j = 0; j < 8; ++j) {
                if (IsRealSquare(s + jumps[j])) knight[i] |= mask[s + jumps[j]];
            }
            // A white pawn attacks up the board (+15, +17), a black one down.
            for (const int d : {15, 17}) {
                if (IsRealSquare(s - d)) pawnFrom[WHITE][i] |= mask[s - d];
                if (IsRealSquare(s + d)) pawnFrom[BLACK][i] |= mask[s + d];
                if (IsRealSquare(s + d)) pawnTo[WHITE][i] |= mask[s + d];
                if (IsRealSquare(s - d)) pawnTo[BLACK][i] |= mask[s - d];
            }
        }
    }
};
inline constexpr BitTables bitTables{};

// The line (0..7) along which a square lies from another, by their
// difference (to - from), which must lie on one of the lines.
inline int LineAlong(int difference) { return bitTables.lineTo[LINE_OFFSET + difference]; }

// Lines whose squares come in rising bit order (the first square along the
// line is the lowest set bit): diagonals 0, 1 and orthogonals 0, 2.
constexpr unsigned RISING_LINES = 0x53;

// The first of the blockers (not none) on a line, from its start: the
// lowest bit along a rising line, else the highest; as its bit index or as
// its bit.
inline int FirstIndexAlong(uint64_t blockers, int line) {
    return ((RISING_LINES >> line) & 1u) ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
}
inline uint64_t FirstBitAlong(uint64_t blockers, int line) {
    return ((RISING_LINES >> line) & 1u) ? blockers & (0 - blockers) : uint64_t{1} << FirstIndexAlong(blockers, line);
}

// First occupied square from s along a line, or 0 when the line is empty
// to the edge (always 0 for a cell that is not a real square).
inline Square FirstOnLine(Square s, int line) {
    const uint64_t blockers = bitTables.ray[bitTables.index[s]][line] & occupiedSquares;
    if (blockers == 0) return 0;
    return bitTables.square[FirstIndexAlong(blockers, line)];
}

// The number of bits set in a word. Without a population-count instruction
// (the portable build) the builtin calls a library routine; the same count
// is then worked out inline.
inline int BitCount(uint64_t x) {
#if defined(__POPCNT__)
    return __builtin_popcountll(x);
#else
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

inline uint64_t SquareMask(Square s) { return bitTables.mask[s]; }
inline int BitIndex(Square s) { return bitTables.index[s]; }

// Kind slot of a piece code for pieceBits: 0 pawn .. 5 king by the first
// kind bit, KIND_OTHER for a code with none.
constexpr int KIND_OTHER = 7;
struct KindOfCode {
    uint8_t slot[256];
    constexpr KindOfCode() : slot() {
        for (int c = 0; c < 256; ++c) slot[c] = static_cast<uint8_t>(KindSlotOf(c) < 0 ? KIND_OTHER : KindSlotOf(c));
    }
};
inline constexpr KindOfCode kindOfCode{};

// The pieceBits word of every code, so that it is one load away.
struct CodeWords {
    uint64_t* word[256];
    constexpr CodeWords() : word() {
        for (int c = 0; c < 256; ++c) word[c] = &pieceBits[c & 1][kindOfCode.slot[c]];
    }
};
inline constexpr CodeWords codeWords{};

// Adds or removes a piece of a code on a square in pieceBits.
inline void TogglePieceBit(PieceCode piece, uint64_t squares) { *codeWords.word[piece] ^= squares; }

inline uint64_t DiagonalSliders(Colour colour) { return pieceBits[colour][2] | pieceBits[colour][4]; }
inline uint64_t OrthogonalSliders(Colour colour) { return pieceBits[colour][3] | pieceBits[colour][4]; }
inline uint64_t ColourSquares(Colour colour) {
    const uint64_t* b = pieceBits[colour];
    return b[0] | b[1] | b[2] | b[3] | b[4] | b[5];
}

}  // namespace board_bits
