#include "board/movegen.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "board/attacks.h"
#include "board/bits.h"
#include "board/geometry.h"
#include "board/move_list.h"
#include "board/piece_tables.h"

using namespace board_detail;
using namespace board_bits;

namespace {

constexpr Square E1 = MakeSquare(5, 1), F1 = MakeSquare(6, 1), G1 = MakeSquare(7, 1);
constexpr Square D1 = MakeSquare(4, 1), C1 = MakeSquare(3, 1), B1 = MakeSquare(2, 1);
constexpr Square E8 = MakeSquare(5, 8), F8 = MakeSquare(6, 8), G8 = MakeSquare(7, 8);
constexpr Square D8 = MakeSquare(4, 8), C8 = MakeSquare(3, 8), B8 = MakeSquare(2, 8);

// Write position in a move buffer. The buffer holds MOVE_BUFFER_SIZE records
// and appending stops at MAX_LIST_MOVES, beyond anything a legal position
// reaches. It lives in a local object of the generator so that the compiler
// keeps it in registers across the byte stores of the moves.
struct Out {
    Move* next;
    Move* limit;
    Out(Move* buffer, int count) : next(buffer + count), limit(buffer + MAX_LIST_MOVES) {}
    int CountIn(const Move* buffer) const { return static_cast<int>(next - buffer); }
    bool HasRoom() const { return next < limit; }
};

// The write position of a list that always fits, without the test of room:
// the capture list (a side has at most 16 pieces, and none has more than 12
// captures and promotions: a pawn's push and two captures, four promotions
// each; a queen's or the king's 8; 192 in all) and the evasions (the king's
// 8 steps; the checker taken by at most 2 pawns, four promotions each, 2 en
// passant, 8 knights and 8 sliders; on each of at most 6 squares in between
// a pawn's push, four promotions, 8 knights and 8 sliders; 154 in all).
struct FittingOut {
    Move* next;
    static constexpr bool HasRoom() { return true; }
};
static_assert(16 * 12 <= MAX_LIST_MOVES, "a capture list always fits");
static_assert(8 + (8 + 2 + 8 + 8) + 6 * (4 + 8 + 8) <= MAX_LIST_MOVES, "an evasion list always fits");

// The record is composed in one word and stored at once (the eighth byte
// is the record's padding).
static_assert(sizeof(Move) == 8, "a move record fills eight bytes");
template <typename Writer>
inline void Add(Writer& out, Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
    if (!out.HasRoom()) return;
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t word = static_cast<uint64_t>(from) | (static_cast<uint64_t>(to) << 16) |
                              (static_cast<uint64_t>(captured) << 32) | (static_cast<uint64_t>(promotion) << 40) |
                              (static_cast<uint64_t>(flags) << 48);
        std::memcpy(static_cast<void*>(out.next), &word, sizeof word);
        ++out.next;
    } else {
        *out.next++ = Move{from, to, captured, promotion, flags};
    }
}

// The four promotions, queen, knight, rook, bishop.
template <typename Writer>
inline void AddPromotions(Writer& out, Colour us, Square from, Square to, PieceCode captured, uint8_t flags) {
    Add(out, from, to, captured, static_cast<PieceCode>(us | QUEEN), flags);
    Add(out, from, to, captured, static_cast<PieceCode>(us | KNIGHT), flags);
    Add(out, from, to, captured, static_cast<PieceCode>(us | ROOK), flags);
    Add(out, from, to, captured, static_cast<PieceCode>(us | BISHOP), flags);
}

inline bool OnPromotionRank(Colour us, Square s) { return RankOf(s) == (us == WHITE ? 7 : 2); }

// Sliders of the colour standing first on the lines through s that their
// moves use, each given with its line: visit(square, line 0..7).
// Only a line that holds such a slider is looked along.
template <typename Visit>
inline bool ForEachSliderReaching(Square s, Colour colour, Visit visit) {
    const int sb = BitIndex(s);
    const uint64_t* rays = bitTables.ray[sb];
    const uint64_t diagonal = DiagonalSliders(colour);
    if (bitTables.diagonals[sb] & diagonal) {
        for (int d = 0; d < 4; ++d) {
            if ((rays[d] & diagonal) == 0) continue;
            const Square x = FirstOnLine(s, d);
            if ((SquareMask(x) & diagonal) && visit(x, d)) return true;
        }
    }
    const uint64_t orthogonal = OrthogonalSliders(colour);
    if (bitTables.orthogonals[sb] & orthogonal) {
        for (int d = 4; d < 8; ++d) {
            if ((rays[d] & orthogonal) == 0) continue;
            const Square x = FirstOnLine(s, d);
            if ((SquareMask(x) & orthogonal) && visit(x, d)) return true;
        }
    }
    return false;
}

template <int RayLength>
inline void SliderRays(Square from, const Square (&rays)[4][RayLength], const int16_t* directions, int pin,
                       Colour them, Out& out) {
    for (int d = 0; d < 4; ++d) {
        if (!PinAllows(pin, directions[d])) continue;
        for (const Square* r = rays[d]; *r != 0; ++r) {
            const Square t = *r;
            const PieceCode c = board[t];
            if (c == EMPTY) {
                Add(out, from, t, 0, 0, 0);
                continue;
            }
            if ((c & 1) == them) Add(out, from, t, c, 0, MOVE_CAPTURE);
            break;
        }
    }
}

// The moves of a bishop, rook or queen.
[[gnu::always_inline]] inline void SliderMoves(Square from, PieceCode piece, int pin, Colour them, Out& out) {
    if (piece & (BISHOP | QUEEN)) SliderRays(from, diagonalRays[from], diagonalDirections, pin, them, out);
    if (piece & (ROOK | QUEEN)) SliderRays(from, orthogonalRays[from], orthogonalDirections, pin, them, out);
}

// The moves of an unpinned knight (a pinned one has none).
inline void KnightMoves(Square from, Colour them, Out& out) {
    for (const Square *t = knightTargets[from], *end = t + 8; t != end && *t != 0; ++t) {
        const PieceCode c = board[*t];
        if (c == EMPTY) {
            Add(out, from, *t, 0, 0, 0);
        } else if ((c & 1) == them) {
            Add(out, from, *t, c, 0, MOVE_CAPTURE);
        }
    }
}

}  // namespace

bool EnPassantKeepsRankClosed(Square f, Square t, Colour us, Colour them) {
    const Square king = kingSquare[us];
    if (king == 0 || RankOf(king) != RankOf(f)) return true;
    const Square victimSquare = static_cast<Square>(us == WHITE ? t - 16 : t + 16);
    const PieceCode savedPawn = board[f];
    const PieceCode savedVictim = board[victimSquare];
    board[f] = EMPTY;
    board[victimSquare] = EMPTY;
    bool closed = true;
    RayHit hit;
    for (int d = 2; d < 4 && closed; ++d) {
        if (FirstPieceOnRay(14, orthogonalRays[king][d], hit) && IsPieceOf(hit.content, them) &&
            (hit.content & (ROOK | QUEEN))) {
            closed = false;
        }
    }
    board[f] = savedPawn;
    board[victimSquare] = savedVictim;
    return closed;
}

namespace {

// Pawn captures to both sides, en passant included.
inline void PawnCaptureSteps(Square f, Colour us, Colour them, int pin, bool promoting, Out& out) {
    const Square ep = enPassantSquare[ply];
    for (int k = 0; k < 2; ++k) {
        const int step = pawnCaptureDirections[us][k];
        if (!PinAllows(pin, step)) continue;
        const Square t = pawnCaptureTargets[us][f][k];
        if (t == 0) continue;
        if (t == ep) {
            if (EnPassantKeepsRankClosed(f, t, us, them)) {
                Add(out, f, t, static_cast<PieceCode>(them | PAWN), 0, MOVE_CAPTURE | MOVE_EN_PASSANT);
            }
            continue;
        }
        const PieceCode c = board[t];
        if (IsPieceOf(c, them)) {
            if (promoting) AddPromotions(out, us, f, t, c, MOVE_CAPTURE | MOVE_PROMOTION);
            else Add(out, f, t, c, 0, MOVE_CAPTURE);
        }
    }
}

[[gnu::always_inline]] inline void PawnMoves(Square from, Colour us, Colour them, int pin, Out& out) {
    const bool promoting = OnPromotionRank(us, from);
    if (PushAllowed(pin)) {
        const Square t1 = pawnPush[us][from].single;
        if (board[t1] == EMPTY) {
            if (promoting) AddPromotions(out, us, from, t1, 0, MOVE_PROMOTION);
            else Add(out, from, t1, 0, 0, 0);
            const Square t2 = pawnPush[us][from].dbl;
            if (t2 != 0 && board[t2] == EMPTY) Add(out, from, t2, 0, 0, MOVE_DOUBLE_PUSH);
        }
    }
    PawnCaptureSteps(from, us, them, pin, promoting, out);
}

// The directions of the two checker records (0 for a knight, a pawn or no
// checker), read once by a walk over the king's steps: the moves it writes
// in between could, for all the compiler knows, change them.
struct CheckDirections {
    int c1;
    int c2;
};
inline CheckDirections CurrentCheckDirections() { return {checkers[0].direction, checkers[1].direction}; }

// A king step onto t along step is legal (check lines of sliders excluded:
// the king would screen the square behind it from IsAttacked).
inline bool KingStepLegal(Square t, int step, Colour them, bool quiet, CheckDirections checks = CurrentCheckDirections()) {
    const int c1 = checks.c1;
    const int c2 = checks.c2;
    if (step == -c1 || step == -c2) return false;
    if (quiet && (step == c1 || step == c2)) return false;
    return SquareAttackedBy(t, them) == 0;
}

// Visits the castling moves of the side to move, king side first (none in
// check); stops early when visit returns true.
template <typename Visit>
inline bool ForEachCastling(Colour us, Visit visit) {
    const Colour them = Opponent(us);
    if (checkCount != 0) return false;
    // The rights alone vouch for king and rook on their home squares.
    const uint8_t rights = castlingRights[ply];
    const bool white = us == WHITE;
    const Square home = white ? E1 : E8;
    if (rights & (white ? CASTLE_WK : CASTLE_BK)) {
        const Square f = white ? F1 : F8;
        const Square g = white ? G1 : G8;
        if (board[f] == EMPTY && board[g] == EMPTY && !SquareAttackedBy(f, them) && !SquareAttackedBy(g, them)) {
            if (visit(home, g, EMPTY, MOVE_CASTLE_KING)) return true;
        }
    }
    if (rights & (white ? CASTLE_WQ : CASTLE_BQ)) {
        const Square d = white ? D1 : D8;
        const Square c = white ? C1 : C8;
        const Square b = white ? B1 : B8;
        if (board[d] == EMPTY && board[c] == EMPTY && board[b] == EMPTY && !SquareAttackedBy(d, them) &&
            !SquareAttackedBy(c, them)) {
            if (visit(home, c, EMPTY, MOVE_CASTLE_QUEEN)) return true;
        }
    }
    return false;
}

// Visits the king's moves in generation order; stops early when visit
// returns true (for the existence test).
template <typename Visit>
inline bool ForEachKingMove(Square k, Colour us, Visit visit) {
    const Colour them = Opponent(us);
    // One step from a real square lands on a real square or a border cell.
    if (IsRealSquare(k)) {
        const CheckDirections checks = CurrentCheckDirections();
        // One step, visited when legal; true when the visit stops the walk.
        auto stepTo = [&](int step) {
            const Square t = static_cast<Square>(k + step);
            const PieceCode c = board[t];
            if (c == EMPTY) return KingStepLegal(t, step, them, true, checks) && visit(k, t, c, 0);
            return c != BORDER && (c & 1) == them && KingStepLegal(t, step, them, false, checks) &&
                   visit(k, t, c, MOVE_CAPTURE);
        };
        for (int d = 0; d < 4; ++d) {
            if (stepTo(orthogonalDirections[d])) return true;
        }
        for (int d = 0; d < 4; ++d) {
            if (stepTo(diagonalDirections[d])) return true;
        }
    }
    return ForEachCastling(us, visit);
}

template <typename Writer>
inline void KingMoves(Square k, Colour us, Writer& out) {
    ForEachKingMove(k, us, [&out](Square from, Square to, PieceCode captured, uint8_t flags) {
        Add(out, from, to, captured, 0, flags);
        return false;
    });
}

// Our unpinned knights that jump onto s, in knightTargets order.
template <typename Visit>
inline void ForEachKnightReaching(Square s, Colour us, Visit visit) {
    // Most squares are out of reach of every knight of ours.
    if ((bitTables.knight[BitIndex(s)] & pieceBits[us][1]) == 0) return;
    const PieceCode ourKnight = static_cast<PieceCode>(us | KNIGHT);
    for (const Square *t = knightTargets[s], *end = t + 8; t != end && *t != 0; ++t) {
        if (board[*t] == ourKnight && pinDirection[*t] == 0) visit(*t);
    }
}

inline void PawnCheckerCaptures(const CheckerInfo& checker, Colour us, FittingOut& out) {
    const Colour them = Opponent(us);
    const Square s = checker.square;
    const PieceCode victim = board[s];
    const PieceCode ourPawn = static_cast<PieceCode>(us | PAWN);
    // Most checkers stand where no pawn of ours attacks.
    for (int k = 0; k < 2 && (bitTables.pawnFrom[us][BitIndex(s)] & pieceBits[us][0]); ++k) {
        const int step = pawnCaptureDirections[them][k];
        const Square p = pawnCaptureTargets[them][s][k];
        if (p != 0 && board[p] == ourPawn && PinAllows(pinDirection[p], step)) {
            if (OnPromotionRank(us, p)) AddPromotions(out, us, p, s, victim, MOVE_CAPTURE | MOVE_PROMOTION);
            else Add(out, p, s, victim, 0, MOVE_CAPTURE);
        }
    }
    // The checker is the pawn that has just moved two steps.
    const Square ep = enPassantSquare[ply];
    if (ep != NO_EN_PASSANT && ep == (us == WHITE ? s + 16 : s - 16)) {
        for (int side = 1; side >= -1; side -= 2) {
            const Square p = static_cast<Square>(s + side);
            if (board[p] == ourPawn && PinAllows(pinDirection[p], ep - p)) {
                Add(out, p, ep, victim, 0, MOVE_CAPTURE | MOVE_EN_PASSANT);
            }
        }
    }
}

// Inlined into each side's evasions: out of line it took the colour as data.
[[gnu::always_inline]] inline void CheckerCaptures(const CheckerInfo& checker, Colour us, FittingOut& out) {
    PawnCheckerCaptures(checker, us, out);
    const Square s = checker.square;
    const PieceCode victim = board[s];
    ForEachKnightReaching(s, us, [&](Square x) { Add(out, x, s, victim, 0, MOVE_CAPTURE); });
    ForEachSliderReaching(s, us, [&](Square x, int line) {
        if (PinAllows(pinDirection[x], LineStep(line))) Add(out, x, s, victim, 0, MOVE_CAPTURE);
        return false;
    });
}

// Walks the squares between the king and a distant sliding checker; visit
// returns true to stop.
template <typename Visit>
inline bool ForEachBlockSquare(const CheckerInfo& checker, Visit visit) {
    const int step = checker.direction;
    if (step == 0) return false;
    const int k = kingSquare[sideToMove];
    for (int b = k + step; b != checker.square && IsRealSquare(b); b += step) {
        if (visit(static_cast<Square>(b))) return true;
    }
    return false;
}

inline void Blocks(const CheckerInfo& checker, Colour us, FittingOut& out) {
    const Colour them = Opponent(us);
    const PieceCode ourPawn = static_cast<PieceCode>(us | PAWN);
    ForEachBlockSquare(checker, [&](Square b) {
        // The pawn that pushes onto b: one step behind, or two from its
        // first rank over an empty square.
        const Square p1 = pawnPush[them][b].single;
        Square p = p1;
        uint8_t flags = 0;
        if (board[p1] == EMPTY && RankOf(p1) == (us == WHITE ? 3 : 6)) {
            p = pawnPush[them][p1].single;
            flags = MOVE_DOUBLE_PUSH;
        }
        if (board[p] == ourPawn && PushAllowed(pinDirection[p])) {
            if (OnPromotionRank(us, p)) AddPromotions(out, us, p, b, 0, MOVE_PROMOTION);
            else Add(out, p, b, 0, 0, flags);
        }
        ForEachKnightReaching(b, us, [&](Square x) { Add(out, x, b, 0, 0, 0); });
        ForEachSliderReaching(b, us, [&](Square x, int line) {
            if (PinAllows(pinDirection[x], LineStep(line))) Add(out, x, b, 0, 0, 0);
            return false;
        });
        return false;
    });
}

[[gnu::always_inline]] inline void EvasionsOf(Colour us, FittingOut& out) {
    const Square k = kingSquare[us];
    if (checkCount == 1) {
        const CheckerInfo& checker = checkers[0];
        CheckerCaptures(checker, us, out);
        if (checker.direction != 0 && k + checker.direction != checker.square) Blocks(checker, us, out);
    }
    KingMoves(k, us, out);
}

// The pieces are visited in the order given (the side's piece list, or a
// saved order of it).
[[gnu::always_inline]] inline void AllMovesOf(Colour us, const PieceListEntry* pieces, int n, Out& result) {
    // A local copy whose address never escapes stays in registers.
    Out out = result;
    const Colour them = Opponent(us);
    for (int i = 0; i < n; ++i) {
        const Square from = pieces[i].square;
        const PieceCode piece = pieces[i].piece;
        // Most pieces are not pinned: their walks are compiled with pin 0,
        // where the pin tests fold away.
        const int pin = pinDirection[from];
        if (piece & PAWN) {
            if (pin == 0) PawnMoves(from, us, them, 0, out);
            else PawnMoves(from, us, them, pin, out);
        } else if (piece & KNIGHT) {
            if (pin == 0) KnightMoves(from, them, out);
        } else if (piece & KING) {
            Out kingOut = out;
            KingMoves(from, us, kingOut);
            out = kingOut;
        } else if (pin == 0) {
            SliderMoves(from, piece, 0, them, out);
        } else {
            SliderMoves(from, piece, pin, them, out);
        }
    }
    result = out;
}

// The capture list's pawn and knight steps work from the set of target
// squares (their pieces, and the en-passant square for a pawn) instead of
// testing every square a step away, in the order of the full list's steps:
// the tactical-list test compares the two lists.

// A pawn's captures and promotions, as PawnMoves lists them (a push onto
// the last rank first). The capture steps come in pawnCaptureDirections
// order, which for either colour is the higher bit index first.
inline void PawnCapturesFrom(Square from, int fb, Colour us, Colour them, uint64_t targets, Square ep, FittingOut& out) {
    const int pin = pinDirection[from];
    const bool promoting = OnPromotionRank(us, from);
    if (promoting && PushAllowed(pin)) {
        const Square t1 = pawnPush[us][from].single;
        if (board[t1] == EMPTY) AddPromotions(out, us, from, t1, 0, MOVE_PROMOTION);
    }
    for (uint64_t b = bitTables.pawnTo[us][fb] & targets; b != 0;) {
        const int bit = 63 - __builtin_clzll(b);
        b ^= uint64_t{1} << bit;
        const Square t = bitTables.square[bit];
        if (pin != 0 && !PinAllows(pin, t - from)) continue;
        if (t == ep) {
            if (EnPassantKeepsRankClosed(from, t, us, them)) {
                Add(out, from, t, static_cast<PieceCode>(them | PAWN), 0, MOVE_CAPTURE | MOVE_EN_PASSANT);
            }
            continue;
        }
        const PieceCode c = board[t];
        if (promoting) AddPromotions(out, us, from, t, c, MOVE_CAPTURE | MOVE_PROMOTION);
        else Add(out, from, t, c, 0, MOVE_CAPTURE);
    }
}

// The rank of each knight jump in knightOffsets, by the change of bit index
// it makes (plus 17, the largest fall).
struct KnightJumpRanks {
    uint8_t rank[35];
    constexpr KnightJumpRanks() : rank() {
        for (int k = 0; k < 8; ++k) {
            const int offset = knightOffsets[k];
            const int rows = (offset + 40) / 16 - 2;
            rank[8 * rows + (offset - 16 * rows) + 17] = static_cast<uint8_t>(k);
        }
    }
};
inline constexpr KnightJumpRanks knightJumpRanks{};

// An unpinned knight's captures of the targets (their pieces a jump away,
// at least one), in knightOffsets order as the full list has them. One
// capture, the usual case, needs no order.
inline void KnightCapturesOf(Square from, int fb, uint64_t targets, FittingOut& out) {
    if ((targets & (targets - 1)) == 0) {
        const Square t = bitTables.square[__builtin_ctzll(targets)];
        Add(out, from, t, board[t], 0, MOVE_CAPTURE);
        return;
    }
    unsigned jumps = 0;
    for (uint64_t b = targets; b != 0; b &= b - 1) jumps |= 1u << knightJumpRanks.rank[__builtin_ctzll(b) - fb + 17];
    for (; jumps != 0; jumps &= jumps - 1) {
        const Square t = static_cast<Square>(from + knightOffsets[__builtin_ctz(jumps)]);
        Add(out, from, t, board[t], 0, MOVE_CAPTURE);
    }
}

// The targets of a slider on bit fb along count lines from firstLine
// (diagonal lines 0..3, orthogonal 4..7): the first piece on a line, when
// it is theirs.
inline uint64_t LineTargets(int fb, int firstLine, int count, uint64_t occupied, uint64_t theirs) {
    const uint64_t* rays = bitTables.ray[fb];
    uint64_t targets = 0;
    for (int l = firstLine; l < firstLine + count; ++l) {
        const uint64_t blockers = rays[l] & occupied;
        // A line with nothing of theirs on it has no capture, blocked or not.
        if ((blockers & theirs) == 0) continue;
        targets |= FirstBitAlong(blockers, l) & theirs;
    }
    return targets;
}

// A slider's captures of the targets (the first piece along each of its
// lines, when theirs: at most one a line, and at least one), in line order
// (diagonal lines 0..3, then orthogonal 4..7). One capture, the usual
// case, needs no order.
inline void SliderCapturesOf(Square from, int fb, uint64_t targets, FittingOut& out) {
    if ((targets & (targets - 1)) == 0) {
        const Square t = bitTables.square[__builtin_ctzll(targets)];
        Add(out, from, t, board[t], 0, MOVE_CAPTURE);
        return;
    }
    const uint64_t* rays = bitTables.ray[fb];
    for (int l = 0; l < LINE_COUNT; ++l) {
        const uint64_t onLine = targets & rays[l];
        if (onLine == 0) continue;
        const Square t = bitTables.square[__builtin_ctzll(onLine)];
        Add(out, from, t, board[t], 0, MOVE_CAPTURE);
    }
}

// The list written into buffer; returns its length.
[[gnu::always_inline]] inline int CaptureMovesOf(Colour us, Move* buffer) {
    FittingOut out{buffer};
    const Colour them = Opponent(us);
    const uint64_t theirs = ColourSquares(them);
    const uint64_t occupied = occupiedSquares;
    const Square ep = enPassantSquare[ply];
    // The en-passant square is a real square or NO_EN_PASSANT, whose mask is 0.
    const uint64_t pawnTargets = theirs | SquareMask(ep);
    // Only pieces with something to take (or a pawn that may promote) are
    // visited, in list order: each enters `order` by its piece-list index
    // (below 16), a knight or slider with its captures' target squares,
    // found here for all pieces of a kind at once.
    // (The mask keeps the shift defined and the store inside the array, and
    // costs nothing where shift counts are taken modulo 32.)
    uint64_t targets[32];
    unsigned order = 0;
    const auto enter = [&order](uint64_t b) {
        const int i = pieceIndex[bitTables.square[__builtin_ctzll(b)]] & 31;
        order |= 1u << i;
        return i;
    };
    // Our pawns on the rank before promotion or with a target in reach.
    constexpr uint64_t FILE_A = 0x0101010101010101ull;
    constexpr uint64_t FILE_H = 0x8080808080808080ull;
    const uint64_t pawnWork =
        pieceBits[us][0] &
        (us == WHITE ? ((pawnTargets >> 9) & ~FILE_H) | ((pawnTargets >> 7) & ~FILE_A) | 0x00FF000000000000ull
                     : ((pawnTargets << 7) & ~FILE_H) | ((pawnTargets << 9) & ~FILE_A) | 0x000000000000FF00ull);
    for (uint64_t b = pawnWork; b != 0; b &= b - 1) enter(b);
    for (uint64_t b = pieceBits[us][1] & ~pinnedSquareBits; b != 0; b &= b - 1) {
        const uint64_t t = bitTables.knight[__builtin_ctzll(b)] & theirs;
        if (t != 0) targets[enter(b)] = t;
    }
    for (uint64_t b = pieceBits[us][5]; b != 0; b &= b - 1) {
        if (bitTables.king[__builtin_ctzll(b)] & theirs) enter(b);
    }
    // The sliders of a kind, their targets given by targetsOf. A pinned one
    // (rare) keeps to its pin line, the line from the king through it.
    const uint64_t pinned = pinnedSquareBits;
    const auto enterSliders = [&](uint64_t sliders, auto targetsOf) {
        for (uint64_t b = sliders; b != 0; b &= b - 1) {
            const int sb = __builtin_ctzll(b);
            uint64_t t = targetsOf(sb);
            if (t == 0) continue;
            if ((pinned >> sb) & 1) {
                t &= bitTables.ray[BitIndex(kingSquare[us])][LineAlong(pinDirection[bitTables.square[sb]])];
            }
            if (t != 0) targets[enter(b)] = t;
        }
    };
    // Many a diagonal set has nothing of theirs on it.
    const auto diagonalTargets = [&](int sb) {
        return (bitTables.diagonals[sb] & theirs) != 0 ? LineTargets(sb, 0, 4, occupied, theirs) : 0;
    };
    // The file first, then the rank, which often holds nothing of theirs.
    const auto orthogonalTargets = [&](int sb) {
        const uint64_t rank = uint64_t{0xFF} << (sb & 56);
        const uint64_t alongFile = LineTargets(sb, 4, 2, occupied, theirs);
        return (rank & theirs) != 0 ? alongFile | LineTargets(sb, 6, 2, occupied, theirs) : alongFile;
    };
    enterSliders(pieceBits[us][2], diagonalTargets);
    enterSliders(pieceBits[us][3], orthogonalTargets);
    enterSliders(pieceBits[us][4], [&](int sb) { return diagonalTargets(sb) | orthogonalTargets(sb); });

    for (; order != 0; order &= order - 1) {
        const int i = __builtin_ctz(order);
        const Square from = pieceList[us][i].square;
        const PieceCode piece = pieceList[us][i].piece;
        const int fb = BitIndex(from);
        if (piece & (BISHOP | ROOK | QUEEN)) {
            SliderCapturesOf(from, fb, targets[i], out);
        } else if (piece & PAWN) {
            PawnCapturesFrom(from, fb, us, them, pawnTargets, ep, out);
        } else if (piece & KNIGHT) {
            KnightCapturesOf(from, fb, targets[i], out);
        } else {   // the king
            for (int d = 0; d < 4; ++d) {
                const Square t = orthogonalRays[from][d][0];
                if (t != 0 && IsPieceOf(board[t], them) && !SquareAttackedBy(t, them)) Add(out, from, t, board[t], 0, MOVE_CAPTURE);
            }
            for (int d = 0; d < 4; ++d) {
                const Square t = diagonalRays[from][d][0];
                if (t != 0 && IsPieceOf(board[t], them) && !SquareAttackedBy(t, them)) Add(out, from, t, board[t], 0, MOVE_CAPTURE);
            }
        }
    }
    return static_cast<int>(out.next - buffer);
}

// The generators compiled once per side, the colour a constant throughout.
// The evasions written into buffer; returns their count.
int Evasions(Colour us, Move* buffer) {
    FittingOut out{buffer};
    if (us == WHITE) EvasionsOf(WHITE, out);
    else EvasionsOf(BLACK, out);
    return static_cast<int>(out.next - buffer);
}
void AllMoves(Colour us, const PieceListEntry* pieces, int n, Out& out) {
    if (us == WHITE) AllMovesOf(WHITE, pieces, n, out);
    else AllMovesOf(BLACK, pieces, n, out);
}
int CaptureMoves(Colour us, Move* buffer) {
    return us == WHITE ? CaptureMovesOf(WHITE, buffer) : CaptureMovesOf(BLACK, buffer);
}

// Hands the filled block to the caller, or gives it back when empty.
inline void HandOut(Move* block, int found, Move*& list, int& count) {
    if (found > 0) {
        CountMoveList();
        list = block;
    } else {
        ReturnMoveBlock(block);
    }
    count = found;
}

// The legal list of a position whose checks are analysed (at most two
// checkers), handed out and counted; not in check, the pieces are visited
// in the order given.
inline void ListAnalysedMoves(const PieceListEntry* pieces, int n, Move*& list, int& count) {
    Move* block = TakeMoveBlock();
    Out out(block, 0);
    if (checkCount == 0) AllMoves(sideToMove, pieces, n, out);
    else out.next += Evasions(sideToMove, block);
    const int found = out.CountIn(block);
    HandOut(block, found, list, count);
    ++generateCalls;
    movesGenerated += static_cast<uint32_t>(found);
}

}  // namespace

namespace {

// Whether the analysed checks allow a list: false, with the error
// reported, for more than two checkers (a set-up no game reaches), whose
// list is empty.
[[gnu::cold, gnu::noinline]] void ReportTooManyCheckers() { Say("Error (times in check): %d\n", checkCount); }
inline bool ChecksAllowList() {
    if (checkCount <= 2) [[likely]] return true;
    ReportTooManyCheckers();
    return false;
}

// AnalyseChecks for the full list (ChecksAllowList).
bool AnalyseChecksForList() {
    AnalyseChecks();
    return ChecksAllowList();
}

// The legal list of a position whose checks are analysed (at most two
// checkers) written into buffer, the pieces in list order.
int AnalysedMovesIntoBuffer(Move* buffer) {
    Out out(buffer, 0);
    if (checkCount == 0) AllMoves(sideToMove, pieceList[sideToMove], pieceCount[sideToMove], out);
    else out.next += Evasions(sideToMove, buffer);
    return out.CountIn(buffer);
}

}  // namespace

void GenerateMoves(Move*& list, int& count) {
    count = 0;
    if (!AnalyseChecksForList()) return;
    ListAnalysedMoves(pieceList[sideToMove], pieceCount[sideToMove], list, count);
}

int GenerateMovesIntoBuffer(Move* buffer) { return AnalyseChecksForList() ? AnalysedMovesIntoBuffer(buffer) : 0; }

void GenerateMovesInOrder(const PieceListEntry* pieces, int n, Move*& list, int& count) {
    count = 0;
    AnalyseChecks();
    if (checkCount != 0) return;
    ListAnalysedMoves(pieces, n, list, count);
}

int GenerateCapturesIntoBuffer(Move* buffer) {
    if (checkCount == 0 || checkCount > 2) return GenerateCapturesOutOfCheck(buffer);
    const int found = Evasions(sideToMove, buffer);
    CountCaptureGeneration(found);
    return found;
}

int GenerateCapturesOutOfCheck(Move* buffer) {
    ++generateCalls;
    if (!ChecksAllowList()) return 0;
    const int found = CaptureMoves(sideToMove, buffer);
    movesGenerated += static_cast<uint32_t>(found);
    return found;
}

void GenerateCaptures(Move*& list, int& count) {
    Move* block = TakeMoveBlock();
    HandOut(block, GenerateCapturesIntoBuffer(block), list, count);
}

int GenerateEvasionsIntoBuffer(Move* buffer) {
    if (checkCount == 0 || checkCount > 2) return 0;
    return GenerateEvasionsInCheck(buffer);
}

int GenerateEvasionsInCheck(Move* buffer) { return Evasions(sideToMove, buffer); }

void CountCaptureGeneration(int count) {
    ++generateCalls;
    movesGenerated += static_cast<uint32_t>(count);
}

int GenerateLegalIntoBuffer(Move* buffer) {
    AnalyseChecks();
    return checkCount > 2 ? 0 : AnalysedMovesIntoBuffer(buffer);
}

int GenerateTacticalIntoBuffer(Move* buffer) { return CaptureMoves(sideToMove, buffer); }

// Counting the full list without writing it: each piece's target squares
// as a set, counted at once. The count rests on the rules the generators
// follow: a pinned piece moves along its pin line only (there the line
// from the king toward the pinner); a single check is answered by the king
// or by taking the checker or stepping in between (a pinned piece cannot:
// its line meets the check line at the king only); a double check by the
// king alone; en passant and the king's moves are decided as the
// generators decide them. Tests compare the count with the list's length on
// many positions.
namespace {

constexpr uint64_t FILE_A_BITS = 0x0101010101010101ull;
constexpr uint64_t FILE_H_BITS = 0x8080808080808080ull;

// The lines through each square (bit order, the square itself left out),
// and for a rook along its rank the squares it reaches from each file for
// each occupancy of the rank's six inner squares.
struct LineTables {
    uint64_t file[64] = {};
    uint64_t diagonal[64] = {};       // through a1 and h8
    uint64_t antidiagonal[64] = {};   // through h1 and a8
    uint8_t rankReach[8][64] = {};
    constexpr LineTables() {
        for (int b = 0; b < 64; ++b) {
            const uint64_t* rays = bitTables.ray[b];
            // Lines 0, 3: +17, -17; 1, 2: +15, -15; 4, 5: +16, -16.
            diagonal[b] = rays[0] | rays[3];
            antidiagonal[b] = rays[1] | rays[2];
            file[b] = rays[4] | rays[5];
        }
        for (int f = 0; f < 8; ++f) {
            for (int inner = 0; inner < 64; ++inner) {
                const int occupied = inner << 1;
                int reach = 0;
                for (int t = f + 1; t < 8; ++t) {
                    reach |= 1 << t;
                    if (occupied & (1 << t)) break;
                }
                for (int t = f - 1; t >= 0; --t) {
                    reach |= 1 << t;
                    if (occupied & (1 << t)) break;
                }
                rankReach[f][inner] = static_cast<uint8_t>(reach);
            }
        }
    }
};
inline constexpr LineTables lineTables{};

// Squares a slider on bit b reaches along a file or diagonal (one square on
// each rank): up to the first occupied square each way, that one included.
// Taking the slider's bit from the line's occupied squares flips the bits
// from the slider up to the first occupied one above it; the same on the
// board mirrored by rank (the byte swap) flips those down to the first one
// below. Elsewhere both keep the occupied bits, which cancel in the xor.
inline uint64_t LineReach(int b, uint64_t line, uint64_t occupied) {
    const uint64_t slider = uint64_t{1} << b;
    uint64_t forward = occupied & line;
    uint64_t reverse = __builtin_bswap64(forward);
    forward -= slider;
    reverse -= __builtin_bswap64(slider);
    return (forward ^ __builtin_bswap64(reverse)) & line;
}

inline uint64_t RankReach(int b, uint64_t occupied) {
    const int shift = b & 56;
    return static_cast<uint64_t>(lineTables.rankReach[b & 7][(occupied >> (shift + 1)) & 63]) << shift;
}

inline uint64_t DiagonalReach(int b, uint64_t occupied) {
    return LineReach(b, lineTables.diagonal[b], occupied) | LineReach(b, lineTables.antidiagonal[b], occupied);
}
inline uint64_t OrthogonalReach(int b, uint64_t occupied) {
    return LineReach(b, lineTables.file[b], occupied) | RankReach(b, occupied);
}

// The bits set in a word: by the population count instruction (Hardware:
// the code is compiled for a processor that has it), else by BitCount.
template <bool Hardware>
[[gnu::always_inline]] inline int CountBits(uint64_t x) {
    if constexpr (Hardware) return __builtin_popcountll(x);
    return BitCount(x);
}

// Moves of a set of our pawns onto allowed squares: pushes onto empty
// squares, captures of their pieces (en passant aside); a promotion
// counts as its four moves.
template <Colour us, bool Hardware>
[[gnu::always_inline]] inline int PawnMoveCount(uint64_t pawns, uint64_t empty, uint64_t theirs, uint64_t allowed) {
    constexpr bool white = us == WHITE;
    constexpr uint64_t lastRank = white ? 0xFF00000000000000ull : 0xFFull;
    // Where a pawn stands after one step from its first rank.
    constexpr uint64_t firstStepRank = white ? 0x0000000000FF0000ull : 0x0000FF0000000000ull;
    const uint64_t one = (white ? pawns << 8 : pawns >> 8) & empty;
    const uint64_t two = (white ? (one & firstStepRank) << 8 : (one & firstStepRank) >> 8) & empty & allowed;
    const uint64_t push = one & allowed;
    const uint64_t west = (white ? (pawns & ~FILE_A_BITS) << 7 : (pawns & ~FILE_A_BITS) >> 9) & theirs & allowed;
    const uint64_t east = (white ? (pawns & ~FILE_H_BITS) << 9 : (pawns & ~FILE_H_BITS) >> 7) & theirs & allowed;
    // No square is both pushed onto and reached by a double push: that one
    // needs the square before it empty, the other a pawn there.
    int n = CountBits<Hardware>(push | two) + CountBits<Hardware>(west) + CountBits<Hardware>(east);
    if ((push | west | east) & lastRank) [[unlikely]] {
        n += 3 * (BitCount(push & lastRank) + BitCount(west & lastRank) + BitCount(east & lastRank));
    }
    return n;
}

// En passant captures, decided as PawnCaptureSteps (not in check) and
// PawnCheckerCaptures (in check by the pawn just pushed) decide them.
template <Colour us>
inline int EnPassantCount(Square ep) {
    constexpr Colour them = Opponent(us);
    int n = 0;
    for (uint64_t b = bitTables.pawnFrom[us][BitIndex(ep)] & pieceBits[us][0]; b != 0; b &= b - 1) {
        const Square f = bitTables.square[__builtin_ctzll(b)];
        if (!PinAllows(pinDirection[f], ep - f)) continue;
        if (checkCount == 0) n += EnPassantKeepsRankClosed(f, ep, us, them) ? 1 : 0;
        else n += ep == (us == WHITE ? checkers[0].square + 16 : checkers[0].square - 16) ? 1 : 0;
    }
    return n;
}

// The king's moves: its steps off our pieces, each decided by KingStepLegal
// (a cell that is not a real square has no steps), and castling.
template <Colour us>
inline int KingMoveCount(Square k, uint64_t own) {
    constexpr Colour them = Opponent(us);
    int n = 0;
    for (uint64_t b = bitTables.king[BitIndex(k)] & ~own; b != 0; b &= b - 1) {
        const Square t = bitTables.square[__builtin_ctzll(b)];
        n += KingStepLegal(t, t - k, them, board[t] == EMPTY) ? 1 : 0;
    }
    ForEachCastling(us, [&n](Square, Square, PieceCode, uint8_t) {
        ++n;
        return false;
    });
    return n;
}

// The count, with the bits counted as CountBits<Hardware> counts them.
template <Colour us, bool Hardware>
[[gnu::always_inline]] inline int CountMovesOf() {
    constexpr Colour them = Opponent(us);
    const Square k = kingSquare[us];
    const uint64_t own = ColourSquares(us);
    if (checkCount > 1) return KingMoveCount<us>(k, own);
    int n = 0;
    const int kb = BitIndex(k);
    const uint64_t theirs = ColourSquares(them);
    const uint64_t occupied = occupiedSquares;
    // Where a piece other than the king may go: anywhere but onto our own
    // pieces, or in check onto the checker or the squares in between.
    uint64_t allowed = ~own;
    if (checkCount == 1) {
        const CheckerInfo& checker = checkers[0];
        allowed = SquareMask(checker.square);
        if (checker.direction != 0) {
            const int l = LineAlong(checker.direction);
            allowed = bitTables.ray[kb][l] & ~bitTables.ray[BitIndex(checker.square)][l];
        }
    }
    // A pinned piece keeps to the ray from the king through it.
    const auto pinRay = [kb](Square s) { return bitTables.ray[kb][LineAlong(pinDirection[s])]; };

    const uint64_t pawns = pieceBits[us][0];
    n += PawnMoveCount<us, Hardware>(pawns & ~pinnedSquareBits, ~occupied, theirs, allowed);
    for (uint64_t b = pawns & pinnedSquareBits; b != 0; b &= b - 1) {
        const Square s = bitTables.square[__builtin_ctzll(b)];
        n += PawnMoveCount<us, Hardware>(b & -b, ~occupied, theirs, allowed & pinRay(s));
    }
    const Square ep = enPassantSquare[ply];
    if (ep != NO_EN_PASSANT && ep < SQUARE_LIMIT) [[unlikely]] n += EnPassantCount<us>(ep);

    for (uint64_t b = pieceBits[us][1] & ~pinnedSquareBits; b != 0; b &= b - 1) {
        n += CountBits<Hardware>(bitTables.knight[__builtin_ctzll(b)] & allowed);
    }
    // Bishops and queens along the diagonals, rooks and queens along ranks
    // and files: a queen's two reaches share no square. The pinned ones apart.
    const auto countSliders = [&](uint64_t sliders, auto reach) {
        for (uint64_t b = sliders & ~pinnedSquareBits; b != 0; b &= b - 1) {
            n += CountBits<Hardware>(reach(__builtin_ctzll(b), occupied) & allowed);
        }
        for (uint64_t b = sliders & pinnedSquareBits; b != 0; b &= b - 1) {
            const int sb = __builtin_ctzll(b);
            n += CountBits<Hardware>(reach(sb, occupied) & allowed & pinRay(bitTables.square[sb]));
        }
    };
    countSliders(DiagonalSliders(us), [](int sb, uint64_t o) { return DiagonalReach(sb, o); });
    countSliders(OrthogonalSliders(us), [](int sb, uint64_t o) { return OrthogonalReach(sb, o); });
    // The king's moves: in check those of the king in check, else those of
    // every king of the list, as the generators visit them.
    if (checkCount != 0) {
        n += KingMoveCount<us>(k, own);
    } else {
        for (uint64_t b = pieceBits[us][5]; b != 0; b &= b - 1) {
            n += KingMoveCount<us>(bitTables.square[__builtin_ctzll(b)], own);
        }
    }
    // The list stops at MAX_LIST_MOVES.
    return n < MAX_LIST_MOVES ? n : MAX_LIST_MOVES;
}

}  // namespace

namespace {

int CountMovesWithBitCount() {
    return sideToMove == WHITE ? CountMovesOf<WHITE, false>() : CountMovesOf<BLACK, false>();
}

#if defined(__x86_64__) && !defined(__POPCNT__)
// The count compiled for the population count instruction as well, taken
// when the processor has it (nearly every x86-64 processor has; the
// portable build cannot assume it).
constexpr bool POPCOUNT_CHOICE = true;
[[gnu::target("popcnt")]] int CountMovesWithPopcount() {
    return sideToMove == WHITE ? CountMovesOf<WHITE, true>() : CountMovesOf<BLACK, true>();
}
bool ProcessorCountsBits() { return __builtin_cpu_supports("popcnt"); }
#else
constexpr bool POPCOUNT_CHOICE = false;
int CountMovesWithPopcount() { return CountMovesWithBitCount(); }
bool ProcessorCountsBits() { return false; }
#endif

}  // namespace

int CountLegalMoves() {
    if (!AnalyseChecksForList()) return 0;
    return POPCOUNT_CHOICE && ProcessorCountsBits() ? CountMovesWithPopcount() : CountMovesWithBitCount();
}

int CountLegalMovesWithBitCount() { return AnalyseChecksForList() ? CountMovesWithBitCount() : 0; }

namespace {

bool IsPromotionFor(Colour us, PieceCode promotion) {
    return promotion == (us | QUEEN) || promotion == (us | KNIGHT) || promotion == (us | ROOK) || promotion == (us | BISHOP);
}

// The promotion and flag fields of a pawn move onto an empty square or a
// capture (flags without the promotion bit), promoting or not.
bool PawnFieldsMatch(const Move& m, Colour us, bool promoting, uint8_t flags) {
    if (promoting) return m.flags == (flags | MOVE_PROMOTION) && IsPromotionFor(us, m.promotion);
    return m.flags == flags && m.promotion == 0;
}

// The line (0..7) from `from` that holds `to`, or -1.
int LineBetween(Square from, Square to) {
    const uint64_t target = SquareMask(to);
    const uint64_t* rays = bitTables.ray[BitIndex(from)];
    for (int l = 0; l < LINE_COUNT; ++l) {
        if (rays[l] & target) return l;
    }
    return -1;
}

// No piece strictly between two squares of line l (from `from` toward `to`).
bool LineClear(Square from, Square to, int l) {
    const uint64_t between = bitTables.ray[BitIndex(from)][l] & ~bitTables.ray[BitIndex(to)][l] & ~SquareMask(to);
    return (between & occupiedSquares) == 0;
}

// x is a slider of ours that stands first on its line from s, free to move
// along that line by its pin: the condition of ForEachSliderReaching.
bool SliderReaches(Square x, Square s, Colour us) {
    const int l = LineBetween(s, x);
    if (l < 0 || !LineClear(s, x, l)) return false;
    const uint64_t sliders = l < 4 ? DiagonalSliders(us) : OrthogonalSliders(us);
    return (SquareMask(x) & sliders) != 0 && PinAllows(pinDirection[x], LineStep(l));
}

bool KnightJump(Square from, Square to) {
    for (const Square *t = knightTargets[from], *end = t + 8; t != end && *t != 0; ++t) {
        if (*t == to) return true;
    }
    return false;
}

// A king step as ForEachKingMove lists it (castling aside).
bool KingStepListed(const Move& m, Colour them) {
    if (m.promotion != 0) return false;
    const int step = m.to - m.from;
    bool adjacent = false;
    for (int d = 0; d < 4; ++d) {
        adjacent = adjacent || orthogonalRays[m.from][d][0] == m.to || diagonalRays[m.from][d][0] == m.to;
    }
    if (!adjacent) return false;
    const PieceCode c = board[m.to];
    if (c == EMPTY) return m.captured == 0 && m.flags == 0 && KingStepLegal(m.to, step, them, true);
    return (c & 1) == them && m.captured == c && m.flags == MOVE_CAPTURE && KingStepLegal(m.to, step, them, false);
}

bool CastlingListed(const Move& m, Colour us, Colour them) {
    if (checkCount != 0 || m.captured != 0 || m.promotion != 0 || pieceBits[us][5] == 0) return false;
    const bool white = us == WHITE;
    if (m.from != (white ? E1 : E8)) return false;
    const uint8_t rights = castlingRights[ply];
    if (m.flags == MOVE_CASTLE_KING) {
        const Square f = white ? F1 : F8;
        const Square g = white ? G1 : G8;
        return m.to == g && (rights & (white ? CASTLE_WK : CASTLE_BK)) && board[f] == EMPTY && board[g] == EMPTY &&
               !IsAttacked(f, them) && !IsAttacked(g, them);
    }
    if (m.flags != MOVE_CASTLE_QUEEN) return false;
    const Square d = white ? D1 : D8;
    const Square c = white ? C1 : C8;
    const Square b = white ? B1 : B8;
    return m.to == c && (rights & (white ? CASTLE_WQ : CASTLE_BQ)) && board[d] == EMPTY && board[c] == EMPTY &&
           board[b] == EMPTY && !IsAttacked(d, them) && !IsAttacked(c, them);
}

// Moves of AllMoves (not in check) other than king moves.
bool FreeMoveListed(const Move& m, PieceCode mover, Colour us, Colour them) {
    const int pin = pinDirection[m.from];
    const PieceCode target = board[m.to];
    if (mover & PAWN) {
        const bool promoting = OnPromotionRank(us, m.from);
        const Square t1 = pawnPush[us][m.from].single;
        const Square t2 = pawnPush[us][m.from].dbl;
        if (m.to == t1 || (t2 != 0 && m.to == t2)) {
            if (!PushAllowed(pin) || board[t1] != EMPTY || m.captured != 0) return false;
            if (m.to == t1) return PawnFieldsMatch(m, us, promoting, 0);
            return board[t2] == EMPTY && m.flags == MOVE_DOUBLE_PUSH && m.promotion == 0;
        }
        for (int k = 0; k < 2; ++k) {
            const Square t = pawnCaptureTargets[us][m.from][k];
            if (t == 0 || t != m.to || !PinAllows(pin, pawnCaptureDirections[us][k])) continue;
            if (t == enPassantSquare[ply]) {
                return m.captured == (them | PAWN) && m.promotion == 0 && m.flags == (MOVE_CAPTURE | MOVE_EN_PASSANT) &&
                       EnPassantKeepsRankClosed(m.from, t, us, them);
            }
            return IsPieceOf(target, them) && m.captured == target && PawnFieldsMatch(m, us, promoting, MOVE_CAPTURE);
        }
        return false;
    }
    // Pieces other than pawns move onto an empty square or capture.
    if (m.promotion != 0) return false;
    if (target == EMPTY) {
        if (m.captured != 0 || m.flags != 0) return false;
    } else if ((target & 1) != them || m.captured != target || m.flags != MOVE_CAPTURE) {
        return false;
    }
    if (mover & KNIGHT) return pin == 0 && KnightJump(m.from, m.to);
    const int l = LineBetween(m.from, m.to);
    if (l < 0 || !PinAllows(pin, LineStep(l)) || !LineClear(m.from, m.to, l)) return false;
    return (mover & (l < 4 ? BISHOP | QUEEN : ROOK | QUEEN)) != 0;
}

// Taking a single checker: on its square, or en passant behind it.
bool CheckerCaptureListed(const Move& m, PieceCode mover, Colour us, Colour them) {
    const Square s = checkers[0].square;
    const PieceCode ourPawn = static_cast<PieceCode>(us | PAWN);
    if (m.captured != board[s]) return false;
    const Square ep = enPassantSquare[ply];
    if (m.to == ep && ep != NO_EN_PASSANT && ep == (us == WHITE ? s + 16 : s - 16) && mover == ourPawn &&
        (m.from == s + 1 || m.from == s - 1) && m.promotion == 0 && m.flags == (MOVE_CAPTURE | MOVE_EN_PASSANT) &&
        PinAllows(pinDirection[m.from], ep - m.from)) {
        return true;
    }
    if (m.to != s) return false;
    if (mover == ourPawn) {
        for (int k = 0; k < 2; ++k) {
            if (pawnCaptureTargets[them][s][k] == m.from && PinAllows(pinDirection[m.from], pawnCaptureDirections[them][k]) &&
                PawnFieldsMatch(m, us, OnPromotionRank(us, m.from), MOVE_CAPTURE))
                return true;
        }
        return false;
    }
    if (m.flags != MOVE_CAPTURE || m.promotion != 0) return false;
    if (mover == (us | KNIGHT)) return pinDirection[m.from] == 0 && KnightJump(s, m.from);
    return SliderReaches(m.from, s, us);
}

// Stepping in between a distant checking slider and the king.
bool BlockListed(const Move& m, PieceCode mover, Colour us, Colour them) {
    const CheckerInfo& checker = checkers[0];
    if (checker.direction == 0 || kingSquare[us] + checker.direction == checker.square || m.captured != 0) return false;
    bool between = false;
    ForEachBlockSquare(checker, [&](Square b) { return between = b == m.to; });
    if (!between) return false;
    if (mover == (us | PAWN)) {
        const Square p1 = pawnPush[them][m.to].single;
        Square p = p1;
        uint8_t flags = 0;
        if (board[p1] == EMPTY && RankOf(p1) == (us == WHITE ? 3 : 6)) {
            p = pawnPush[them][p1].single;
            flags = MOVE_DOUBLE_PUSH;
        }
        return m.from == p && PushAllowed(pinDirection[p]) && PawnFieldsMatch(m, us, OnPromotionRank(us, p), flags);
    }
    if (m.flags != 0 || m.promotion != 0) return false;
    if (mover == (us | KNIGHT)) return pinDirection[m.from] == 0 && KnightJump(m.to, m.from);
    return SliderReaches(m.from, m.to, us);
}

}  // namespace

bool IsListedMove(const Move& m) {
    if (checkCount > 2) return false;
    if (m.from >= SQUARE_LIMIT || m.to >= SQUARE_LIMIT || !IsRealSquare(m.from) || !IsRealSquare(m.to)) return false;
    const Colour us = sideToMove;
    const Colour them = Opponent(us);
    if (m.flags & (MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN)) return CastlingListed(m, us, them);
    const PieceCode mover = board[m.from];
    if (!IsPieceOf(mover, us)) return false;
    if (checkCount == 0) {
        if (!(mover & (PAWN | KNIGHT)) && (mover & KING)) return KingStepListed(m, them);
        return FreeMoveListed(m, mover, us, them);
    }
    if (m.from == kingSquare[us]) return KingStepListed(m, them);
    return checkCount == 1 && (CheckerCaptureListed(m, mover, us, them) || BlockListed(m, mover, us, them));
}

bool IsPlausibleMove(const Move& move) {
    if (move.from >= BOARD_CELLS || move.to >= BOARD_CELLS) return false;
    const PieceCode mover = board[move.from];
    if (mover == EMPTY || (mover & BORDER) != 0 || (mover & 1) != sideToMove) return false;
    const PieceCode target = board[move.to];
    if (move.captured == 0) return target == EMPTY;
    if (target == EMPTY) return (move.flags & MOVE_EN_PASSANT) != 0;
    return (target & BORDER) == 0 && (target & 1) != sideToMove;
}

// Decided for the one move by the generators' own rules, without building
// the legal list.
bool IsLegalMove(const Move& move) {
    AnalyseChecks();
    return IsListedMove(move);
}

int KingHasLegalMove(Square king) {
    return ForEachKingMove(king, sideToMove, [](Square, Square, PieceCode, uint8_t) { return true; }) ? 1 : 0;
}

int CheckCanBeBlocked(const CheckerInfo& checker) {
    const Colour us = sideToMove;
    const Colour them = Opponent(us);
    const PieceCode ourPawn = static_cast<PieceCode>(us | PAWN);
    const PieceCode ourKnight = static_cast<PieceCode>(us | KNIGHT);
    const bool found = ForEachBlockSquare(checker, [&](Square b) {
        const Square p1 = pawnPush[them][b].single;
        if (board[p1] == ourPawn && PushAllowed(pinDirection[p1])) return true;
        if (RankOf(b) == (us == WHITE ? 4 : 5)) {
            const Square p2 = static_cast<Square>(us == WHITE ? b - 32 : b + 32);
            if (board[p2] == ourPawn && board[p1] == EMPTY && PushAllowed(pinDirection[p2])) return true;
        }
        for (const Square *t = knightTargets[b], *end = t + 8; t != end && *t != 0; ++t) {
            if (board[*t] == ourKnight && pinDirection[*t] == 0) return true;
        }
        return SliderCanMoveTo(b);
    });
    return found ? 1 : 0;
}

bool SliderCanMoveTo(Square s) {
    return ForEachSliderReaching(s, sideToMove,
                                 [](Square x, int line) { return PinAllows(pinDirection[x], LineStep(line)); });
}
