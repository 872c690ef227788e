// The uniqueness check of the key tables against the plain rule it must
// follow: every key, in the check order, compared with all keys, one line
// for each key that equals another key or is zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/keys.h"
#include "board/move_text.h"
#include "support/capture_output.h"
#include "support/squares.h"

namespace {

// Holds a key by its place, not its value: slot points into the live global table, so a write
// through it changes what CheckHashKeysUnique reads.
struct NamedKey {
    uint64_t* slot;
    std::string line;
};

// Every filled key with its message, in the check order.
std::vector<NamedKey> KeysInCheckOrder() {
    // tables and names share the kind index, and an entry is reached as
    // tables[kind][colour][square]. Reordering one list without the other would pair keys with the
    // wrong messages.
    uint64_t (*const tables[6])[SQUARE_LIMIT] = {pawnHashTable, knightHashTable, bishopHashTable,
                                                 rookHashTable, queenHashTable, kingHashTable};
    const char* const names[6] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
    std::vector<NamedKey> keys;
    char line[96];
    // A file contributes 8 ranks * 6 kinds * 2 colours = 96 piece keys and one en-passant key, so
    // indexes 0 to 96 belong to file a. Eight files give 776 entries, movedHash has index 776 and
    // the castling keys end at 780.
    for (int file = 1; file <= 8; ++file) {
        for (int rank = 1; rank <= 8; ++rank) {
            for (int kind = 0; kind < 6; ++kind) {
                for (Colour colour : {WHITE, BLACK}) {
                    // Two characters without a terminator, which is why the format below limits
                    // the read with %.2s.
                    char square[2];
                    WriteSquareName(MakeSquare(file, rank), square);
                    std::snprintf(line, sizeof line, "ERROR: %sHashTable[ %s ][ %.2s ] not unique\n", names[kind],
                                  colour == WHITE ? "White" : "Black", square);
                    keys.push_back({&tables[kind][colour][MakeSquare(file, rank)], line});
                }
            }
        }
        std::snprintf(line, sizeof line, "ERROR: enPassantHashTable[ %c ] not unique\n", 'A' + file - 1);
        keys.push_back({&enPassantHashTable[file], line});
    }
    keys.push_back({&movedHash, "ERROR: movedHash not unique\n"});
    for (int side = 0; side < 2; ++side) {
        for (Colour colour : {WHITE, BLACK}) {
            std::snprintf(line, sizeof line, "ERROR: castlingHashTable[ %s ][ %d ] not unique\n",
                          colour == WHITE ? "White" : "Black", side);
            keys.push_back({&castlingHashTable[colour][side], line});
        }
    }
    return keys;
}

// The pairwise check: its output, and whether no key failed.
std::string PairwiseCheck(const std::vector<NamedKey>& keys, bool& unique) {
    std::string out;
    unique = true;
    for (const NamedKey& key : keys) {
        // The inner loop meets the key itself too, so a unique key counts 1 and two equal keys
        // count 2 each, which reports both. Zero needs its own condition, because a lone zero also
        // counts 1.
        int equal = 0;
        for (const NamedKey& other : keys) equal += *other.slot == *key.slot ? 1 : 0;
        if (equal != 1 || *key.slot == 0) {
            out += key.line;
            unique = false;
        }
    }
    return out;
}

}  // namespace

TEST(HashKeyUniqueness, MatchesThePairwiseCheck) {
    using Keys = std::vector<NamedKey>;
    struct Case {
        const char* name;
        void (*force)(Keys&);
    };
    const Case cases[] = {
        {"generated keys", [](Keys&) {}},
        {"first and last key equal", [](Keys& k) { *k.back().slot = *k.front().slot; }},
        {"one value three times", [](Keys& k) { *k[5].slot = *k[700].slot = *k[300].slot; }},
        {"two pairs, crossing in check order",
         [](Keys& k) {
             *k[10].slot = *k[400].slot;
             *k[20].slot = *k[200].slot;
         }},
        {"zero key", [](Keys& k) { *k[123].slot = 0; }},
        {"two zero keys", [](Keys& k) { *k[0].slot = *k[780].slot = 0; }},
        // Only both words zero make a key zero; a key equal to another in one
        // word only is unique.
        {"one word zero, one word shared",
         [](Keys& k) {
             *k[50].slot &= 0xFFFFFFFF00000000ull;
             *k[51].slot = (*k[52].slot & 0xFFFFFFFFull) | (*k[51].slot & 0xFFFFFFFF00000000ull);
         }},
        // Keys outside the filled entries are not compared.
        {"off-board entry equal to a key",
         [](Keys& k) { pawnHashTable[WHITE][0] = kingHashTable[BLACK][SQUARE_LIMIT - 9] = *k[7].slot; }},
        {"every key equal", [](Keys& k) { for (NamedKey& key : k) *key.slot = 42; }},
        {"few values, zero among them",
         [](Keys& k) {
             // 7919 leaves 2 when divided by 13, so the values run 0, 2, 4 and on through the 13
             // residues, each about 60 times among 781 keys. No value is single, so each key is
             // expected in the report.
             for (size_t i = 0; i < k.size(); ++i) *k[i].slot = (i * 7919) % 13;
         }},
        {"all distinct but one zero at the end",
         [](Keys& k) {
             // The values run from 781 down to 1 and the last then becomes 0, so one line is
             // expected, for castlingHashTable[ Black ][ 1 ].
             for (size_t i = 0; i < k.size(); ++i) *k[i].slot = k.size() - i;
             *k.back().slot = 0;
         }},
    };
    for (const Case& c : cases) {
        // Generation must come before force, since it would overwrite the forced values. The
        // repeated seed gives each case the same starting keys.
        GenerateHashKeysWithSeed(2718);
        Keys keys = KeysInCheckOrder();
        // The cases index up to 780, so a shorter list has to stop the test before force runs.
        ASSERT_EQ(keys.size(), 781u);
        c.force(keys);
        bool expectedUnique = false;
        const std::string expected = PairwiseCheck(keys, expectedUnique);
        // Starts as the opposite of the expected result, so a check whose result never reached the
        // variable would fail the comparison.
        bool unique = !expectedUnique;
        EXPECT_EQ(CaptureOutput([&] { unique = CheckHashKeysUnique(); }), expected) << c.name;
        EXPECT_EQ(unique, expectedUnique) << c.name;
    }
}
