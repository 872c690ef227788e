#include "board/make_move.h"

#include <cstring>

#include "board/bits.h"
#include "board/geometry.h"
#include "board/keys.h"
#include "board/move_text.h"
#include "board/piece_tables.h"
#include "board/position.h"
#include "board/sum_tables.h"
#include "config/settings.h"

using namespace board_detail;
using board_bits::SquareMask;
using board_bits::TogglePieceBit;

// Locals are full-width integers throughout: the compiler then spills them
// without narrow stores that would stall a later wide reload.

namespace {

constexpr int A1 = MakeSquare(1, 1), D1 = MakeSquare(4, 1), F1 = MakeSquare(6, 1), H1 = MakeSquare(8, 1);
constexpr int A8 = MakeSquare(1, 8), D8 = MakeSquare(4, 8), F8 = MakeSquare(6, 8), H8 = MakeSquare(8, 8);

constexpr int ROOK_SLOT = 3;

// Castling rights that survive a move from or to each square: a move on a
// rook's home square ends that rook's right.
struct RightsKept {
    int32_t kept[SQUARE_LIMIT];   // full words: no widening after the loads
    constexpr RightsKept() : kept() {
        for (int s = 0; s < SQUARE_LIMIT; ++s) kept[s] = 0x0F;
        kept[H1] = 0x0F & ~CASTLE_WK;
        kept[A1] = 0x0F & ~CASTLE_WQ;
        kept[H8] = 0x0F & ~CASTLE_BK;
        kept[A8] = 0x0F & ~CASTLE_BQ;
    }
};
inline constexpr RightsKept rightsKept{};

// The castling rook's squares for the move's castling flag.
constexpr int CastlingRookFrom(int flags, int us) {
    return (flags & MOVE_CASTLE_KING) ? (us == WHITE ? H1 : H8) : (us == WHITE ? A1 : A8);
}
constexpr int CastlingRookTo(int flags, int us) {
    return (flags & MOVE_CASTLE_KING) ? (us == WHITE ? F1 : F8) : (us == WHITE ? D1 : D8);
}

// Key of the rights that were given up.
inline uint64_t LostRightsKey(int lost) {
    uint64_t key = 0;
    if (lost & CASTLE_WK) key ^= castlingHashTable[WHITE][0];
    if (lost & CASTLE_WQ) key ^= castlingHashTable[WHITE][1];
    if (lost & CASTLE_BK) key ^= castlingHashTable[BLACK][0];
    if (lost & CASTLE_BQ) key ^= castlingHashTable[BLACK][1];
    return key;
}

// Takes the piece on square out of its colour's list: the last entry fills
// its slot.
inline void RemoveFromList(int colour, int square) {
    const int index = pieceIndex[square];
    const std::size_t count = pieceCount[colour];
    if (count == 0) return;
    const std::size_t last = count - 1;
    // The entry is copied as one word (the compiler would copy its fields
    // one by one).
    PieceListEntry* const list = pieceList[colour];
    uint32_t moved;
    std::memcpy(&moved, static_cast<const void*>(&list[last]), sizeof moved);
    std::memcpy(static_cast<void*>(&list[index]), &moved, sizeof moved);
    pieceIndex[list[index].square] = static_cast<uint8_t>(index);
    pieceCount[colour] = static_cast<uint8_t>(last);
}

inline void AppendToList(int colour, int square, int piece) {
    const std::size_t n = pieceCount[colour];
    // A full list (a corrupt position) takes no entry, and the square keeps
    // no index.
    if (n >= 16) {
        pieceIndex[square] = 0;
        return;
    }
    pieceList[colour][n] = PieceListEntry{static_cast<Square>(square), static_cast<PieceCode>(piece)};
    pieceIndex[square] = static_cast<uint8_t>(n);
    pieceCount[colour] = static_cast<uint8_t>(n + 1);
}

// Moves the castling rook on board, index and list.
inline void ShiftRook(int colour, int from, int to) {
    const uint64_t squares = SquareMask(static_cast<Square>(from)) | SquareMask(static_cast<Square>(to));
    TogglePieceBit(board[from], squares);
    occupiedSquares ^= squares;
    board[to] = board[from];
    board[from] = EMPTY;
    const int index = pieceIndex[from];
    pieceIndex[to] = static_cast<uint8_t>(index);
    pieceIndex[from] = 0;
    PieceListEntry entry = pieceList[colour][index];
    entry.square = static_cast<Square>(to);
    pieceList[colour][index] = entry;
}

}  // namespace

namespace {

// Key and evaluation rows of a code. The checked form goes through the
// reporting fallbacks for a code without a kind bit; the plain form is for
// moves whose codes are all known to have rows.
template <bool Checked>
inline const uint64_t* KeyRow(int code) {
    if constexpr (Checked) return KeysOf(static_cast<PieceCode>(code));
    return codeRows.keys[code];
}
template <bool Checked>
inline const int16_t* EvalRow(int code) {
    if constexpr (Checked) return EvalOf(static_cast<PieceCode>(code));
    return codeRows.eval[code];
}

// The bodies of make and unmake are compiled for the commonest flag values
// as constants (a plain move, a plain capture; for make also a double
// push), and once for any flags (ANY_FLAGS): a known value leaves no flag
// tests in the body. The bodies are inline: MakeMove and UnmakeMove hold
// the common ones.
constexpr int ANY_FLAGS = -1;

[[gnu::cold, gnu::noinline]] void MakeMoveWithOddCodes(const Move& move);

template <bool Checked, int Flags>
inline void MakeMoveBody(const Move& move) {
    const std::size_t from = move.from;
    const std::size_t to = move.to;
    const int flags = Flags == ANY_FLAGS ? move.flags : Flags;
    const bool takesOnTarget = (flags & (MOVE_CAPTURE | MOVE_EN_PASSANT)) == MOVE_CAPTURE;
    const std::size_t mover = board[from];
    const std::size_t victim = board[to];
    // The rows of the codes the move involves, first of all (the checked
    // forms report a code without rows in this order). A victim's and a
    // promotion's rows are read only for moves that have one.
    const int16_t* moverTable = EvalRow<Checked>(mover);
    const uint64_t* moverKeys = KeyRow<Checked>(mover);
    const int16_t* victimTable = nullptr;
    const uint64_t* victimKeys = nullptr;
    if (takesOnTarget) {
        victimTable = EvalRow<Checked>(victim);
        victimKeys = KeyRow<Checked>(victim);
    }
    const int16_t* promotedTable = nullptr;
    const uint64_t* promotedKeys = nullptr;
    if (flags & MOVE_PROMOTION) [[unlikely]] {
        promotedTable = EvalRow<Checked>(move.promotion);
        promotedKeys = KeyRow<Checked>(move.promotion);
    }
    if constexpr (!Checked) {
        // A mover, victim or promotion code without rows (a corrupt record)
        // goes the checked way, before anything is changed.
        bool odd = moverKeys == nullptr;
        if (takesOnTarget) odd |= victimKeys == nullptr;
        if (flags & MOVE_PROMOTION) odd |= promotedKeys == nullptr;
        if (odd) [[unlikely]] {
            MakeMoveWithOddCodes(move);
            return;
        }
    }
    // Full width, as the squares and codes above: as indexes they then need
    // no extension, and each stays in one register.
    const std::size_t p = ply;
    const std::size_t n = p + 1;
    const std::size_t us = sideToMove;
    const std::size_t them = us ^ 1;

    // The steps go in the order that leaves the fewest values live from one
    // to the next (measured: the order decides how many registers the body
    // saves and spills). First the running sums, updated in place step by
    // step: they wrap as 16-bit values, so the result is the same as one sum
    // narrowed at the end.
    sumsBeforeMove[p] = runningSums;
    pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] + moverTable[to] - moverTable[from]);
    if (takesOnTarget) {
        material[them] -= ValueOf(victim);
        pieceSquareSum[them] = static_cast<int16_t>(pieceSquareSum[them] - (victimTable[to] + exchangeBonus));
    }
    if (flags & MOVE_PROMOTION) [[unlikely]] {
        material[us] += ValueOf(move.promotion) - ValueOf(mover);
        pieceSquareSum[us] = static_cast<int16_t>(pieceSquareSum[us] + promotedTable[to] - moverTable[to]);
    }

    // The key, all but the rights given up; the en-passant square of the
    // ply before goes out of it.
    uint64_t key = hashKey[p] ^ moverKeys[from] ^ moverKeys[to] ^ movedHash ^ enPassantSquareKey[enPassantSquare[p]];
    if (takesOnTarget) key ^= victimKeys[to];
    if (flags & MOVE_PROMOTION) [[unlikely]] key ^= promotedKeys[to] ^ moverKeys[to];
    if (flags & MOVE_EN_PASSANT) [[unlikely]] key ^= pawnHashTable[them][pawnPush[them][to].single];
    if (flags & (MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN)) [[unlikely]]
        key ^= rookHashTable[us][CastlingRookFrom(flags, us)] ^ rookHashTable[us][CastlingRookTo(flags, us)];
    if (flags & MOVE_DOUBLE_PUSH) key ^= enPassantHashTable[from & 15];

    // The record; its text is composed when first read.
    if (p >= recordLength || !SameMove(gameMoves[p], move)) {
        moveTextSource[p] = static_cast<uint16_t>(mover);
        gameMoves[p] = move;
        recordLength = static_cast<uint16_t>(n);
    }
    lastMoveTo = static_cast<Square>(to);
    ply = static_cast<uint16_t>(n);
    sideToMove = static_cast<Colour>(them);
    // A pawn's move or a capture. A move of legal play names a victim
    // exactly when its flags say it takes; a corrupt record is judged by
    // the victim it names.
    const bool irreversible =
        Checked ? ((mover & PAWN) | move.captured) != 0 : ((mover & PAWN) != 0 || (flags & MOVE_CAPTURE) != 0);
    lastIrreversiblePly[n] = irreversible ? static_cast<uint16_t>(n) : lastIrreversiblePly[p];

    // The board, the lists and the occupancy.
    const uint64_t fromBit = SquareMask(static_cast<Square>(from));
    const uint64_t toBit = SquareMask(static_cast<Square>(to));
    if (flags & MOVE_EN_PASSANT) [[unlikely]] {
        const int s = pawnPush[them][to].single;
        const int pawn = board[s];
        material[them] -= ValueOf(pawn);
        TogglePieceBit(pawn, SquareMask(static_cast<Square>(s)));
        occupiedSquares &= ~SquareMask(static_cast<Square>(s));
        board[s] = EMPTY;
        RemoveFromList(them, s);
        pieceIndex[s] = 0;
        pieceSquareSum[them] = static_cast<int16_t>(pieceSquareSum[them] - evalTable[0][them][s]);
    } else if (flags & MOVE_CAPTURE) {
        TogglePieceBit(victim, toBit);
        RemoveFromList(them, to);
    }

    if (flags & (MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN)) [[unlikely]] {
        const bool kingSide = (flags & MOVE_CASTLE_KING) != 0;
        const int rookFrom = CastlingRookFrom(flags, us);
        const int rookTo = CastlingRookTo(flags, us);
        ShiftRook(us, rookFrom, rookTo);
        // Reduced to 16 bits: the sums keep only their low 16 bits, and a
        // setting near the int limits must not overflow the addition.
        const int bonus = static_cast<int16_t>(kingSide ? castlingIncentive : castlingIncentive / 2);
        const int16_t* rookTable = evalTable[ROOK_SLOT][us];
        pieceSquareSum[us] =
            static_cast<int16_t>(pieceSquareSum[us] + bonus - rookTable[rookFrom] + rookTable[rookTo]);
    }

    const int landing = (flags & MOVE_PROMOTION) ? move.promotion : mover;
    board[to] = static_cast<PieceCode>(landing);
    board[from] = EMPTY;
    TogglePieceBit(mover, fromBit);
    TogglePieceBit(landing, toBit);
    // A capture of legal play lands on an occupied square.
    if (!Checked && takesOnTarget) occupiedSquares &= ~fromBit;
    else occupiedSquares = (occupiedSquares & ~fromBit) | toBit;
    const int index = pieceIndex[from];
    pieceIndex[to] = static_cast<uint8_t>(index);
    PieceListEntry moved = pieceList[us][index];
    moved.square = static_cast<Square>(to);
    if (flags & MOVE_PROMOTION) [[unlikely]] moved.piece = static_cast<PieceCode>(landing);
    pieceList[us][index] = moved;
    pieceIndex[from] = 0;

    // Worked out without a test of whether any right is left: most moves
    // keep them all, and those without any keep none.
    const int rights = castlingRights[p];
    int kept = rights & rightsKept.kept[from] & rightsKept.kept[to];
    if (mover & KING) {
        kingSquare[us] = static_cast<Square>(to);
        kept &= us == WHITE ? ~(CASTLE_WK | CASTLE_WQ) : ~(CASTLE_BK | CASTLE_BQ);
    }
    if (kept != rights) [[unlikely]] key ^= LostRightsKey(rights ^ kept);
    castlingRights[n] = static_cast<uint8_t>(kept);

    hashKey[n] = key;
    enPassantSquare[n] = (flags & MOVE_DOUBLE_PUSH) ? pawnPush[us][from].single : NO_EN_PASSANT;
}

// A move whose mover, victim or promotion code has no rows (a corrupt
// record): the reporting fallbacks stand in for them.
void MakeMoveWithOddCodes(const Move& move) { MakeMoveBody<true, ANY_FLAGS>(move); }

// The rarer kinds; promotions, the commonest of them, with their flags as
// constants.
[[gnu::noinline]] void MakeAnyMove(const Move& move) {
    if (move.flags == (MOVE_CAPTURE | MOVE_PROMOTION)) {
        MakeMoveBody<false, MOVE_CAPTURE | MOVE_PROMOTION>(move);
    } else if (move.flags == MOVE_PROMOTION) {
        MakeMoveBody<false, MOVE_PROMOTION>(move);
    } else {
        MakeMoveBody<false, ANY_FLAGS>(move);
    }
}

}  // namespace

void MakeMove(const Move& move) {
    // The three commonest kinds are made here, in one body each, and the
    // rest out of line: a call from here would cost the common kinds the
    // register saves around it.
    const int flags = move.flags;
    if (flags == 0) {
        MakeMoveBody<false, 0>(move);
    } else if (flags == MOVE_CAPTURE) {
        MakeMoveBody<false, MOVE_CAPTURE>(move);
    } else if (flags == MOVE_DOUBLE_PUSH) {
        MakeMoveBody<false, MOVE_DOUBLE_PUSH>(move);
    } else {
        MakeAnyMove(move);
    }
}

namespace {

// Take-back of the move recorded at ply p, the last one made.
template <int Flags>
inline void UnmakeMoveBody(std::size_t p) {
    const Move* const record = &gameMoves[p];
    const Move m = *record;
    const int from = m.from;
    const int to = m.to;
    const int flags = Flags == ANY_FLAGS ? m.flags : Flags;

    ply = static_cast<uint16_t>(p);
    // The move before, read through this one's address (one load); before
    // ply 0 the record's empty first slot.
    lastMoveTo = record[-1].to;
    const int us = sideToMove ^ 1;
    const int them = us ^ 1;
    sideToMove = static_cast<Colour>(us);
    runningSums = sumsBeforeMove[p];

    // A victim taken on the target square goes back there: the square's
    // cell and index are then written once, for the victim, and its
    // occupancy bit stays set.
    const bool refillsTarget = (flags & (MOVE_CAPTURE | MOVE_EN_PASSANT)) == MOVE_CAPTURE;
    const std::size_t index = pieceIndex[to];
    pieceIndex[from] = static_cast<uint8_t>(index);
    if (!refillsTarget) pieceIndex[to] = 0;
    const int landing = board[to];
    const uint64_t fromBit = SquareMask(static_cast<Square>(from));
    const uint64_t toBit = SquareMask(static_cast<Square>(to));
    board[from] = static_cast<PieceCode>(landing);
    board[to] = refillsTarget ? m.captured : EMPTY;
    TogglePieceBit(landing, toBit);
    if (refillsTarget) occupiedSquares |= fromBit;
    else occupiedSquares = (occupiedSquares & ~toBit) | fromBit;
    if (landing & KING) kingSquare[us] = static_cast<Square>(from);

    int restored = landing;
    if (flags & MOVE_PROMOTION) [[unlikely]] {
        const PieceCode pawn = static_cast<PieceCode>(us | PAWN);
        board[from] = pawn;
        restored = pawn;
    }
    PieceListEntry moved = pieceList[us][index];
    moved.square = static_cast<Square>(from);
    if (flags & MOVE_PROMOTION) [[unlikely]] moved.piece = static_cast<PieceCode>(restored);
    pieceList[us][index] = moved;

    if (flags & (MOVE_CASTLE_KING | MOVE_CASTLE_QUEEN)) [[unlikely]] {
        const bool kingSide = (flags & MOVE_CASTLE_KING) != 0;
        const int corner = kingSide ? (us == WHITE ? H1 : H8) : (us == WHITE ? A1 : A8);
        const int rookSquare = kingSide ? (us == WHITE ? F1 : F8) : (us == WHITE ? D1 : D8);
        ShiftRook(us, rookSquare, corner);
    }

    if (flags & MOVE_EN_PASSANT) [[unlikely]] {
        const int s = pawnPush[them][to].single;
        AppendToList(them, s, m.captured);
        board[s] = m.captured;
        TogglePieceBit(m.captured, SquareMask(static_cast<Square>(s)));
        occupiedSquares |= SquareMask(static_cast<Square>(s));
    } else if (flags & MOVE_CAPTURE) {
        TogglePieceBit(m.captured, toBit);
        AppendToList(them, to, m.captured);
    }

    TogglePieceBit(restored, fromBit);
}

[[gnu::noinline]] void UnmakeAnyMove(std::size_t p) { UnmakeMoveBody<ANY_FLAGS>(p); }

}  // namespace

void MakeGameMove(const Move& move, int textContext) {
    MakeMove(move);
    // The mover was recorded by the make, or with the same move before; a
    // record of the same move in the same context keeps its text.
    const int p = ply - 1;
    const int context = textContext & 0x7F;
    const int source = moveTextSource[p];
    if ((source & MOVE_TEXT_WRITTEN) != 0 && ((source >> 8) & 0x7F) == context) return;
    moveTextSource[p] = static_cast<uint16_t>((source & 0xFF) | (context << 8));
}

void UnmakeMove() {
    if (ply == 0) return;
    const std::size_t p = ply - 1u;
    // As in MakeMove: the two commonest kinds here, the rest out of line. A
    // double push is taken back as a plain move (the en-passant square
    // belongs to the ply above).
    const int flags = gameMoves[p].flags;
    if ((flags & ~MOVE_DOUBLE_PUSH) == 0) {
        UnmakeMoveBody<0>(p);
    } else if (flags == MOVE_CAPTURE) {
        UnmakeMoveBody<MOVE_CAPTURE>(p);
    } else {
        UnmakeAnyMove(p);
    }
}
