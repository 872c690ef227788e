#include "board/attacks.h"

#include "board/bits.h"
#include "board/geometry.h"
#include "board/piece_tables.h"
#include "board/position.h"

using namespace board_detail;
using namespace board_bits;

namespace {

// The bit of the first occupied square from a bit index along a line, 0
// when the line is empty to the edge.
inline uint64_t FirstBitOnLine(int index, int line) {
    const uint64_t blockers = bitTables.ray[index][line] & occupiedSquares;
    return blockers == 0 ? 0 : FirstBitAlong(blockers, line);
}

// The occupied squares from bit index a (not included) to bit index b
// (included) along line, b on it: b's bit alone when nothing stands between.
inline uint64_t OccupiedUpTo(int a, int b, int line) {
    return (bitTables.ray[a][line] ^ bitTables.ray[b][line]) & occupiedSquares;
}

inline void RecordChecker(int& count, Square square, int16_t direction) {
    // Only two records exist; further checkers are counted, not stored.
    if (count < 2) {
        checkers[count].square = square;
        checkers[count].direction = direction;
    }
    ++count;
}

// Checkers are recorded in the order diagonal d, orthogonal d for
// d = 0..3: the line at each place in it.
inline int LineOfPlace(int place) { return (place >> 1) | ((place & 1) << 2); }

// The checks by sliders of them of the king on bit index kb, recorded in
// line order: on each line, the first piece from the king when it is a
// slider of them that moves along the line. Returns their number.
[[gnu::cold, gnu::noinline]] int RecordSliderChecks(int kb, int them) {
    int count = 0;
    for (int place = 0; place < 8; ++place) {
        const int line = LineOfPlace(place);
        const uint64_t sliders = line < 4 ? DiagonalSliders(static_cast<Colour>(them)) : OrthogonalSliders(static_cast<Colour>(them));
        const uint64_t first = FirstBitOnLine(kb, line);
        if (first & sliders) RecordChecker(count, bitTables.square[__builtin_ctzll(first)], bitTables.step[line]);
    }
    return count;
}

}  // namespace

namespace attacks_detail {

// Every entry of pinDirection but those of pinnedSquareBits is 0, so
// clearing these resets the whole table.
void ClearPins() {
    for (uint64_t b = pinnedSquareBits; b != 0; b &= b - 1) pinDirection[bitTables.square[__builtin_ctzll(b)]] = 0;
    pinnedSquareBits = 0;
}

// Each slider lined up with the king gives check when nothing stands
// between, and pins when one piece of ours alone does (behind another of
// theirs it does neither); the sliders are taken by their bits. A lone
// checking slider, the usual case, is recorded from its bit; more are
// recorded in line order by RecordSliderChecks. Knights and pawns follow.
void AnalyseThreats(int k, int kb, int them, uint64_t lined, uint64_t leapers) {
    if (pinnedSquareBits != 0) ClearPins();
    // The checking sliders' bits.
    uint64_t checking = 0;
    uint64_t pinned = 0;
    for (uint64_t b = lined; b != 0; b &= b - 1) {
        const int sb = __builtin_ctzll(b);
        const Square s = bitTables.square[sb];
        const int line = LineAlong(s - k);
        const uint64_t slider = b & (0 - b);
        const uint64_t between = OccupiedUpTo(kb, sb, line) ^ slider;
        if (between == 0) {
            checking |= slider;
        } else if ((between & (between - 1)) == 0) {
            const Square p = bitTables.square[__builtin_ctzll(between)];
            if ((board[p] & 1) != them) {
                pinDirection[p] = bitTables.step[line];
                pinned |= between;
            }
        }
    }
    pinnedSquareBits = pinned;
    int count = 0;
    if (checking != 0) {
        if ((checking & (checking - 1)) == 0) {
            const Square s = bitTables.square[__builtin_ctzll(checking)];
            RecordChecker(count, s, bitTables.step[LineAlong(s - k)]);
        } else {
            count = RecordSliderChecks(kb, them);
        }
    }
    if (leapers != 0) {
        if (bitTables.knight[kb] & pieceBits[them][1]) {
            const PieceCode enemyKnight = static_cast<PieceCode>(KNIGHT | them);
            for (const Square *t = knightTargets[k], *end = t + 8; t != end && *t != 0; ++t) {
                if (board[*t] == enemyKnight) RecordChecker(count, *t, 0);
            }
        }
        if (bitTables.pawnFrom[them][kb] & pieceBits[them][0]) {
            const PieceCode enemyPawn = static_cast<PieceCode>(PAWN | them);
            for (int i = 0; i < 2; ++i) {
                const Square t = pawnCaptureTargets[them ^ 1][k][i];
                if (t != 0 && board[t] == enemyPawn) RecordChecker(count, t, 0);
            }
        }
    }
    checkCount = static_cast<uint8_t>(count);
}

}  // namespace attacks_detail

// Leapers and pawns by their attack sets; a slider attacks when it is the
// first piece on one of the square's lines.
template <int a>
int AttackedBy(int sb) {
    const uint64_t* own = pieceBits[a];
    if ((bitTables.knight[sb] & own[1]) | (bitTables.king[sb] & own[5]) | (bitTables.pawnFrom[a][sb] & own[0])) return 1;
    const uint64_t diagonal = own[2] | own[4];
    if (bitTables.diagonals[sb] & diagonal) {
        for (int l = 0; l < 4; ++l) {
            if (FirstBitOnLine(sb, l) & diagonal) return 1;
        }
    }
    const uint64_t orthogonal = own[3] | own[4];
    if (bitTables.orthogonals[sb] & orthogonal) {
        for (int l = 4; l < 8; ++l) {
            if (FirstBitOnLine(sb, l) & orthogonal) return 1;
        }
    }
    return 0;
}
template int AttackedBy<0>(int sb);
template int AttackedBy<1>(int sb);

int IsAttacked(Square square, Colour colour) { return square < SQUARE_LIMIT ? SquareAttackedBy(square, colour) : 0; }

int FirstPieceOnRay(int stepLimit, const Square* ray, RayHit& result) {
    for (int i = 0; i < stepLimit; ++i) {
        const Square s = ray[i];
        if (s == 0) return 0;
        const PieceCode c = board[s];
        if (c == BORDER) return 0;
        result.square = s;
        result.content = c;
        if (c != EMPTY) return 1;
    }
    return stepLimit > 0 ? 1 : 0;
}
