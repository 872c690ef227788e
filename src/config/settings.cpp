#include "config/settings.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "driver/engine.h"
#include "driver/time_control.h"
#include "hash/transposition.h"

namespace {

constexpr int KEY_CAPACITY = 119;
constexpr int VALUE_CAPACITY = 3999;

// Known keys, in the order they are compared.
constexpr const char* settingNames[] = {
    "use_bookthinker",
    "use_resign",
    "resign_score",
    "resign_count",
    "time_adjust",
    "pawn_value",
    "knight_value",
    "bishop_value",
    "rook_value",
    "queen_value",
    "king_value",
    "pawn_value_endgame",
    "knight_value_endgame",
    "bishop_value_endgame",
    "rook_value_endgame",
    "queen_value_endgame",
    "king_value_endgame",
    "castling_incentive",
    "use_draw_offer",
    "use_insuf_draw",
    "use_hashsize",
    "Use_New",
    "Use_Big1",
    "Use_BigAll",
    "Use_Deep",
    "Use_Old",
    "show_hash_stats",
    "coordinate_moves",
};

// Decimal value of a word: optional sign, digits up to the first other
// character, 0 without digits; clamped to the 32-bit range.
int32_t SettingValue(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(value);
}

// Reads one white-space delimited word; keeps at most capacity bytes and
// skips the rest. Returns the stored length, or -1 at end of file before
// the word began.
int ReadWord(FILE* file, char* buffer, int capacity) {
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c)) c = std::fgetc(file);
    if (c == EOF) return -1;
    int length = 0;
    while (c != EOF && !std::isspace(c)) {
        if (length < capacity) buffer[length++] = static_cast<char>(c);
        c = std::fgetc(file);
    }
    buffer[length] = 0;
    return length;
}

void PrintDefaultMark(int32_t value, int32_t defaultValue) {
    std::printf(value == defaultValue ? " (default)\n" : "\n");
}

// Stores a value that is applied whatever it is, echoing it when non-zero.
void StoreAlways(int32_t& target, int32_t value, const char* message) {
    target = value;
    if (value != 0) std::printf(message, value);
}

void SwitchOn(int32_t& flag, int32_t value, const char* message) {
    if (value == 0) return;
    flag = 1;
    std::printf("%s", message);
}

void ApplyHashSize(int32_t megabytes) {
    if (megabytes == 0) return;
    std::printf("\n[velmoro] using hashsize %dmb selected\n", megabytes);
    int bits = 0;
    switch (megabytes) {
        case 3: bits = 16; break;
        case 6: bits = 17; break;
        case 12: bits = 18; break;
        case 22: bits = 20; break;
        case 32: bits = 19; break;
        case 82: bits = 22; break;
        case 164: bits = 23; break;
        default:
            std::printf("[velmoro] hash size selected not supported\n");
            std::printf("[velmoro] using default 32mb hash size\n");
            return;
    }
    requestedTtBits = bits;
    acceptMemoryCommand = 0;
}

}  // namespace

void ApplySetting(const char* key, const char* valueText) {
    const int32_t v = SettingValue(valueText);
    if (!std::strcmp(key, "use_bookthinker")) {
        SwitchOn(use_bookthinker, v, "\n[velmoro] using bookthinker selected\n");
    } else if (!std::strcmp(key, "use_resign")) {
        useResignValue = v;
        SwitchOn(use_resign, v, "\n[velmoro] using resign selected\n");
    } else if (!std::strcmp(key, "resign_score")) {
        if (v != 0 && useResignValue != 0) {
            resign_score = v;
            std::printf("\n[velmoro] resign score = -%d", v);
            PrintDefaultMark(v, 900);
        }
    } else if (!std::strcmp(key, "resign_count")) {
        resign_count = v;
        if (v != 0 && useResignValue != 0) {
            std::printf("\n[velmoro] resign count = %d", v);
            PrintDefaultMark(v, 3);
        }
    } else if (!std::strcmp(key, "time_adjust")) {
        if (v != 0) {
            timeAdjust = v;
            std::printf("\n[velmoro] time adjust  = %d", v);
            PrintDefaultMark(v, 70);
        }
    } else if (!std::strcmp(key, "pawn_value")) {
        StoreAlways(pawn_value, v, "\n[velmoro] pawn value   = %d\n");
    } else if (!std::strcmp(key, "knight_value")) {
        StoreAlways(knight_value, v, "\n[velmoro] knight value = %d\n");
    } else if (!std::strcmp(key, "bishop_value")) {
        StoreAlways(bishop_value, v, "\n[velmoro] bishop value = %d\n");
    } else if (!std::strcmp(key, "rook_value")) {
        StoreAlways(rook_value, v, "\n[velmoro] rook value   = %d\n");
    } else if (!std::strcmp(key, "queen_value")) {
        StoreAlways(queen_value, v, "\n[velmoro] queen value  = %d\n");
    } else if (!std::strcmp(key, "king_value")) {
        StoreAlways(king_value, v, "\n[velmoro] king value   = %d\n");
    } else if (!std::strcmp(key, "pawn_value_endgame")) {
        StoreAlways(pawn_value_endgame, v, "\n[velmoro] end pawn val   = %d\n");
    } else if (!std::strcmp(key, "knight_value_endgame")) {
        StoreAlways(knight_value_endgame, v, "\n[velmoro] end knight val = %d\n");
    } else if (!std::strcmp(key, "bishop_value_endgame")) {
        StoreAlways(bishop_value_endgame, v, "\n[velmoro] end bishop val = %d\n");
    } else if (!std::strcmp(key, "rook_value_endgame")) {
        StoreAlways(rook_value_endgame, v, "\n[velmoro] end rook val   = %d\n");
    } else if (!std::strcmp(key, "queen_value_endgame")) {
        StoreAlways(queen_value_endgame, v, "\n[velmoro] end queen val  = %d\n");
    } else if (!std::strcmp(key, "king_value_endgame")) {
        StoreAlways(king_value_endgame, v, "\n[velmoro] end king val   = %d\n");
    } else if (!std::strcmp(key, "castling_incentive")) {
        StoreAlways(castlingIncentive, v, "\n[velmoro] castle bonus = %d\n");
    } else if (!std::strcmp(key, "use_draw_offer")) {
        SwitchOn(use_draw_offer, v, "\n[velmoro] using offer-drw selected\n");
    } else if (!std::strcmp(key, "use_insuf_draw")) {
        SwitchOn(use_insuf_draw, v, "\n[velmoro] using insuf-drw selected\n");
    } else if (!std::strcmp(key, "use_hashsize")) {
        ApplyHashSize(v);
    } else if (!std::strcmp(key, "Use_New")) {
        StoreAlways(Use_New, v, "\n[velmoro] hashtable keep method = new\n");
    } else if (!std::strcmp(key, "Use_Big1")) {
        StoreAlways(Use_Big1, v, "\n[velmoro] hashtable keep method = big1\n");
    } else if (!std::strcmp(key, "Use_BigAll")) {
        StoreAlways(Use_BigAll, v, "\n[velmoro] hashtable keep method = bigall\n");
    } else if (!std::strcmp(key, "Use_Deep")) {
        StoreAlways(Use_Deep, v, "\n[velmoro] hashtable keep method = deep\n");
    } else if (!std::strcmp(key, "Use_Old")) {
        StoreAlways(Use_Old, v, "\n[velmoro] hashtable keep method = old\n");
    } else if (!std::strcmp(key, "show_hash_stats")) {
        showHashStats = v;
        if (v != 0) std::printf("\n[velmoro] show hash stats       = yes\n");
    } else if (!std::strcmp(key, "coordinate_moves")) {
        SwitchOn(coordinate_moves, v, "\n[velmoro] using coordinate moves selected\n");
    }
}

void ReadSettings(const char* fileName) {
    FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        std::printf("\nNo %s file found - setting internal default values.\n\n", fileName);
        return;
    }
    std::printf("\n%s found. Loading values....   \n\n", fileName);
    static char key[KEY_CAPACITY + 1];
    static char value[VALUE_CAPACITY + 1];
    for (;;) {
        int c = std::fgetc(file);
        while (c != EOF && c != '*') c = std::fgetc(file);
        if (c == EOF) break;
        const int keyLength = ReadWord(file, key, KEY_CAPACITY);
        if (keyLength < 0) break;
        if (ReadWord(file, value, VALUE_CAPACITY) < 0) break;
        // A key is a name only when it matches it entirely (a zero byte
        // inside the word must not make a prefix match).
        for (const char* name : settingNames) {
            if (static_cast<int>(std::strlen(name)) == keyLength && std::memcmp(name, key, keyLength) == 0) {
                ApplySetting(key, value);
                break;
            }
        }
    }
    std::printf("\ndone. \n\n");
    std::fclose(file);
}

void ResetSettingsForTests() {
    use_bookthinker = 0;
    use_resign = 0;
    useResignValue = 0;
    resign_score = 900;
    resign_count = 3;
    pawn_value = 80;
    knight_value = 325;
    bishop_value = 325;
    rook_value = 500;
    queen_value = 975;
    king_value = 3200;
    pawn_value_endgame = 80;
    knight_value_endgame = 325;
    bishop_value_endgame = 325;
    rook_value_endgame = 500;
    queen_value_endgame = 975;
    king_value_endgame = 3200;
    castlingIncentive = 80;
    use_draw_offer = 0;
    use_insuf_draw = 0;
    Use_New = 0;
    Use_Big1 = 1;
    Use_BigAll = 0;
    Use_Deep = 0;
    Use_Old = 0;
    showHashStats = 0;
    coordinate_moves = 0;
}
