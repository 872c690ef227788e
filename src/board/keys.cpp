/*
 * Fills the Zobrist key tables with pseudo-random 64-bit numbers and checks the result for zeros
 * and repeats. A seed, from the environment or the clock, sets one shared generator state; each
 * draw advances it, and two non-zero 32-bit words make a key. The same seed therefore gives the
 * same tables as long as the order of the draws stays the same. The uniqueness check reads the
 * filled tables, so it has to follow a fill: on untouched tables all keys are zero and fail.
 */
#include "board/keys.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/base.h"
#include "board/move_text.h"

namespace {

// 48-bit generator state, X(n+1) = (a * X(n) + c) mod 2^48.
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xBULL;
constexpr uint64_t kMask48 = (1ULL << 48) - 1;
// The same state as SeedRandom48(0) leaves, so drawing before seeding is defined.
uint64_t randomState = 0x330EULL;

uint32_t NextKeyWord() {
    for (;;) {
        // The fraction is below 1, so the product truncates to at most 4294967294. States up to
        // about 65536 give 0 and are drawn again, which uses up an extra generator step.
        const uint32_t word = static_cast<uint32_t>(NextRandom48() * 4294967295.0);
        if (word != 0) return word;
    }
}

uint64_t NextKey() {
    // Two statements fix which draw becomes the low half; within one expression the order of the
    // two calls would be unspecified.
    const uint64_t low = NextKeyWord();
    const uint64_t high = NextKeyWord();
    return (high << 32) | low;
}

// Indexed by kind slot, in the order of keyTables.
const char* const pieceTableNames[6] = {"pawnHashTable", "knightHashTable", "bishopHashTable",
                                        "rookHashTable", "queenHashTable", "kingHashTable"};

// True when seedText is a whole integer; its low 32 bits go to seed.
bool ParseSeed(const char* seedText, uint32_t& seed) {
    if (seedText == nullptr || *seedText == '\0') return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(seedText, &end, 10);
    if (end == seedText || errno != 0) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0') return false;
    // Wraps modulo 2^32: "-1" gives 4294967295 and "4294967297" gives 1.
    seed = static_cast<uint32_t>(static_cast<unsigned long long>(value));
    return true;
}

}  // namespace

// The seed fills the upper 32 of the 48 bits above a fixed low 16: seed 1 gives 0x1330E.
void SeedRandom48(uint32_t seed) { randomState = ((static_cast<uint64_t>(seed) << 16) | 0x330EULL) & kMask48; }

double NextRandom48() {
    randomState = (kMultiplier * randomState + kIncrement) & kMask48;
    // 48 bits fit a double's mantissa: the quotient is exact.
    return static_cast<double>(randomState) / 281474976710656.0;
}

uint32_t HashKeySeed() {
    uint32_t seed = 0;
    if (!ParseSeed(std::getenv("VELMORO_SEED"), seed)) {
        seed = static_cast<uint32_t>(static_cast<unsigned long long>(std::time(nullptr)));
    }
    return seed;
}

void GenerateHashKeys() { GenerateHashKeysWithSeed(HashKeySeed()); }

void GenerateHashKeysWithSeed(uint32_t seed) {
    // The six tables have one size. It is taken from a named array because keyTables[kind] is a
    // pointer, whose sizeof would be that of the pointer.
    for (int kind = 0; kind < 6; ++kind) std::memset(keyTables[kind], 0, sizeof(pawnHashTable));
    std::memset(enPassantHashTable, 0, sizeof(enPassantHashTable));
    std::memset(enPassantSquareKey, 0, sizeof(enPassantSquareKey));
    std::memset(castlingHashTable, 0, sizeof(castlingHashTable));

    SeedRandom48(seed);
    // The nesting is part of the key sequence: swapping loops or colours changes the keys a given
    // seed produces. Cells off the board are not drawn for and stay zero.
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int square = MakeSquare(file, rank);
            for (int kind = 0; kind < 6; ++kind) {
                keyTables[kind][WHITE][square] = NextKey();
                keyTables[kind][BLACK][square] = NextKey();
            }
        }
        enPassantHashTable[file] = NextKey();
    }
    movedHash = NextKey();
    castlingHashTable[WHITE][0] = NextKey();
    castlingHashTable[WHITE][1] = NextKey();
    castlingHashTable[BLACK][0] = NextKey();
    castlingHashTable[BLACK][1] = NextKey();
    // Copies of the file keys, without a draw, so this must follow the loop that fills them. Cell
    // 53 has 5 in its low four bits and takes the key of file 5.
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        const int file = s & 15;
        enPassantSquareKey[s] = s != NO_EN_PASSANT && file >= 1 && file <= 8 ? enPassantHashTable[file] : 0;
    }
}

namespace {

// 64 squares * 12 pieces + 8 files + 1 side to move + 4 castling rights = 781. CollectKeys writes
// without a bounds check, so a new key must be counted here too.
constexpr int kKeyCount = 781;

enum class KeyKind { Piece, EnPassant, Moved, Castling };

struct KeyRef {
    uint64_t key;
    KeyKind kind;
    int table;    // piece table index, or castling colour
    int colour;   // piece colour
    int index;    // square, file, or castling side
};

// All filled keys in the order of the uniqueness check.
int CollectKeys(KeyRef* keys) {
    int n = 0;
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            const int square = MakeSquare(file, rank);
            for (int kind = 0; kind < 6; ++kind) {
                keys[n++] = {keyTables[kind][WHITE][square], KeyKind::Piece, kind, WHITE, square};
                keys[n++] = {keyTables[kind][BLACK][square], KeyKind::Piece, kind, BLACK, square};
            }
        }
        keys[n++] = {enPassantHashTable[file], KeyKind::EnPassant, 0, 0, file};
    }
    // enPassantSquareKey is left out of the list: it repeats the file keys, which would then be
    // reported as duplicates.
    keys[n++] = {movedHash, KeyKind::Moved, 0, 0, 0};
    for (int side = 0; side < 2; ++side) {
        keys[n++] = {castlingHashTable[WHITE][side], KeyKind::Castling, WHITE, 0, side};
        keys[n++] = {castlingHashTable[BLACK][side], KeyKind::Castling, BLACK, 0, side};
    }
    return n;
}

void ReportKey(const KeyRef& ref) {
    switch (ref.kind) {
        case KeyKind::Piece: {
            // Two characters without a terminator, hence the %.2s in the message.
            char square[2];
            WriteSquareName(static_cast<Square>(ref.index), square);
            Say("ERROR: %s[ %s ][ %.2s ] not unique\n", pieceTableNames[ref.table],
                        ref.colour == WHITE ? "White" : "Black", square);
            break;
        }
        case KeyKind::EnPassant:
            Say("ERROR: enPassantHashTable[ %c ] not unique\n", 'A' + ref.index - 1);
            break;
        case KeyKind::Moved:
            Say("ERROR: movedHash not unique\n");
            break;
        case KeyKind::Castling:
            Say("ERROR: castlingHashTable[ %s ][ %d ] not unique\n",
                        ref.table == WHITE ? "White" : "Black", ref.index);
            break;
    }
}

}  // namespace

bool CheckHashKeysUnique() {
    // A key fails when its value occurs more than once among all keys, or is
    // zero. Every value is counted in an open-addressed table of more than
    // twice as many slots as keys; the failing keys are then reported in the
    // check order, one line each, as a comparison of every pair would report
    // them. Static buffers: the check runs at every "new" and allocates
    // nothing.
    constexpr uint32_t kSlots = 2048;
    static_assert(kSlots >= 2 * kKeyCount && (kSlots & (kSlots - 1)) == 0);
    static KeyRef keys[kKeyCount];
    static uint64_t slotKey[kSlots];
    static uint16_t slotCount[kSlots];   // 0: free
    const auto slotOf = [](uint64_t key) {
        // The shift leaves the top 11 bits, 0 to 2047, and so is tied to kSlots. Probing wraps
        // from 2047 to 0 and ends because at most 781 slots are taken.
        uint32_t slot = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 53);
        while (slotCount[slot] != 0 && slotKey[slot] != key) slot = (slot + 1) & (kSlots - 1);
        return slot;
    };
    // slotKey needs no clearing, as it is read only where the count is not 0.
    std::memset(slotCount, 0, sizeof slotCount);
    const int n = CollectKeys(keys);
    for (int i = 0; i < n; ++i) {
        const uint32_t slot = slotOf(keys[i].key);
        slotKey[slot] = keys[i].key;
        ++slotCount[slot];
    }
    bool unique = true;
    for (int i = 0; i < n; ++i) {
        // The second pass finds the same slots again, so both keys of an equal pair see a count of
        // 2 and are reported.
        if (slotCount[slotOf(keys[i].key)] != 1 || keys[i].key == 0) {
            ReportKey(keys[i]);
            unique = false;
        }
    }
    return unique;
}

const uint64_t* GetHashTable(PieceCode piece) {
    const int colour = piece & 1;
    // The lowest-placed test wins when a code has several kind bits: pawn comes before knight, and
    // king is last.
    if (piece & PAWN) return pawnHashTable[colour];
    if (piece & KNIGHT) return knightHashTable[colour];
    if (piece & BISHOP) return bishopHashTable[colour];
    if (piece & ROOK) return rookHashTable[colour];
    if (piece & QUEEN) return queenHashTable[colour];
    if (piece & KING) return kingHashTable[colour];
    Say("ERROR: wrong piece %d in GetHashTable\n", static_cast<int>(piece));
    return zeroKeys;
}
