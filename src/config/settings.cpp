/*
 * Reads a text file of starred keys and stores each known value through the pointer in its table
 * row. ReadSettings looks for a '*', takes the next two words as key and value, and passes them
 * through FindSetting, SettingValue and Apply; ApplySetting joins the same path with strings from
 * its caller. The rule in the row decides what is stored and printed. Order in the file matters
 * for the resign keys, because use_resign leaves its value in useResignValue for the keys read
 * after it. Unknown keys are skipped silently.
 */
#include "config/settings.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/base.h"

namespace {


}  // namespace

// Rows with a marked value have no newline at the end of their message, because Echo finishes that
// line itself.
const Setting settings[28] = {
    {"use_bookthinker", SettingRule::Switch, &use_bookthinker, 0, "\n[velmoro] using bookthinker selected\n", 0},
    {"use_resign", SettingRule::UseResign, &use_resign, 0, "\n[velmoro] using resign selected\n", 0},
    {"resign_score", SettingRule::ResignScore, &resign_score, 900, "\n[velmoro] resign score = -%d", 900},
    {"resign_count", SettingRule::ResignCount, &resign_count, 3, "\n[velmoro] resign count = %d", 3},
    // The mark names 70, not the default 60.
    {"time_adjust", SettingRule::NonZero, &timeAdjust, TIME_ADJUST_DEFAULT, "\n[velmoro] time adjust  = %d", 70},
    {"pawn_value", SettingRule::Store, &pawn_value, 80, "\n[velmoro] pawn value   = %d\n", 0},
    {"knight_value", SettingRule::Store, &knight_value, 325, "\n[velmoro] knight value = %d\n", 0},
    {"bishop_value", SettingRule::Store, &bishop_value, 325, "\n[velmoro] bishop value = %d\n", 0},
    {"rook_value", SettingRule::Store, &rook_value, 500, "\n[velmoro] rook value   = %d\n", 0},
    {"queen_value", SettingRule::Store, &queen_value, 975, "\n[velmoro] queen value  = %d\n", 0},
    {"king_value", SettingRule::Store, &king_value, 3200, "\n[velmoro] king value   = %d\n", 0},
    {"pawn_value_endgame", SettingRule::Store, &pawn_value_endgame, 80, "\n[velmoro] end pawn val   = %d\n", 0},
    {"knight_value_endgame", SettingRule::Store, &knight_value_endgame, 325, "\n[velmoro] end knight val = %d\n", 0},
    {"bishop_value_endgame", SettingRule::Store, &bishop_value_endgame, 325, "\n[velmoro] end bishop val = %d\n", 0},
    {"rook_value_endgame", SettingRule::Store, &rook_value_endgame, 500, "\n[velmoro] end rook val   = %d\n", 0},
    {"queen_value_endgame", SettingRule::Store, &queen_value_endgame, 975, "\n[velmoro] end queen val  = %d\n", 0},
    {"king_value_endgame", SettingRule::Store, &king_value_endgame, 3200, "\n[velmoro] end king val   = %d\n", 0},
    {"castling_incentive", SettingRule::Store, &castlingIncentive, 80, "\n[velmoro] castle bonus = %d\n", 0},
    {"use_draw_offer", SettingRule::Switch, &use_draw_offer, 0, "\n[velmoro] using offer-drw selected\n", 0},
    {"use_insuf_draw", SettingRule::Switch, &use_insuf_draw, 0, "\n[velmoro] using insuf-drw selected\n", 0},
    {"use_hashsize", SettingRule::HashSize, &settingsTtBits, 0, "\n[velmoro] using hashsize %dmb selected\n", 0},
    {"Use_New", SettingRule::Store, &Use_New, 0, "\n[velmoro] hashtable keep method = new\n", 0},
    {"Use_Big1", SettingRule::Store, &Use_Big1, 1, "\n[velmoro] hashtable keep method = big1\n", 0},
    {"Use_BigAll", SettingRule::Store, &Use_BigAll, 0, "\n[velmoro] hashtable keep method = bigall\n", 0},
    {"Use_Deep", SettingRule::Store, &Use_Deep, 0, "\n[velmoro] hashtable keep method = deep\n", 0},
    {"Use_Old", SettingRule::Store, &Use_Old, 0, "\n[velmoro] hashtable keep method = old\n", 0},
    {"show_hash_stats", SettingRule::Store, &showHashStats, 0, "\n[velmoro] show hash stats       = yes\n", 0},
    {"coordinate_moves", SettingRule::Switch, &coordinate_moves, 0, "\n[velmoro] using coordinate moves selected\n", 0},
};

namespace {

// Longest key kept, in bytes; the buffer has one more for the terminator. A longer key is cut to
// 119 bytes and then matches no name in the table.
constexpr int KEY_CAPACITY = 119;
constexpr int VALUE_CAPACITY = 3999;

// Decimal value of a word: optional sign, digits up to the first other
// character, 0 without digits; clamped to the 32-bit range.
int32_t SettingValue(const char* text) {
    // isspace needs a non-negative argument, and a byte above 127 would be negative where char is
    // signed.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits are dropped once the value has passed 2147483648, so no length of input can
        // overflow the long long. For 99999999999 it stops at 9999999999, which is then clamped to
        // INT_MAX.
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
        // Bytes beyond the capacity are still consumed; otherwise the tail of a long word would be
        // read as the next word.
        if (length < capacity) buffer[length++] = static_cast<char>(c);
        c = std::fgetc(file);
    }
    buffer[length] = 0;
    return length;
}

// The message of a setting with its value, and the mark of its marked value.
void Echo(const Setting& setting, int32_t value) {
    Say(setting.message, value);
    // With resign_count 3 the line ends in " (default)"; with 5 it gets only the newline.
    if (setting.markedValue != 0) Say(value == setting.markedValue ? " (default)\n" : "\n");
}

void ApplyHashSize(const Setting& setting, int32_t megabytes) {
    // A value of 0, which is also what a word without digits gives, changes and prints nothing.
    if (megabytes == 0) return;
    Say(setting.message, megabytes);
    const int32_t bits = HashBitsOfSize(megabytes);
    if (bits == 0) {
        Say("[velmoro] hash size selected not supported\n");
        Say("[velmoro] using default 32mb hash size\n");
        return;
    }
    *setting.target = bits;
}

// Carries out one row's rule on a parsed value. What a 0 does differs: Store and ResignCount write
// it silently, while the other rules leave the target as it was.
void Apply(const Setting& setting, int32_t v) {
    int32_t& target = *setting.target;
    switch (setting.rule) {
        case SettingRule::UseResign:
            // Remembered even when 0, so a later use_resign of 0 makes the resign keys after it
            // silent and blocks resign_score, although use_resign itself stays 1 once set.
            useResignValue = v;
            [[fallthrough]];
        case SettingRule::Switch:
            if (v == 0) return;
            target = 1;
            // Printed as plain text, since a Switch message has no place for a value.
            Say("%s", setting.message);
            return;
        case SettingRule::Store:
            target = v;
            if (v != 0) Echo(setting, v);
            return;
        case SettingRule::ResignScore:
            // The score counts only below a non-zero use_resign. With useResignValue still 0, a
            // resign_score of 700 placed above use_resign is dropped and the target keeps its 900.
            if (v == 0 || useResignValue == 0) return;
            target = v;
            Echo(setting, v);
            return;
        case SettingRule::ResignCount:
            target = v;
            if (v != 0 && useResignValue != 0) Echo(setting, v);
            return;
        case SettingRule::NonZero:
            if (v == 0) return;
            target = v;
            Echo(setting, v);
            return;
        case SettingRule::HashSize:
            ApplyHashSize(setting, v);
            return;
    }
}

const Setting* FindSetting(const char* key, size_t length) {
    // A key is a name only when it matches it entirely (a zero byte inside
    // the word must not make a prefix match).
    for (const Setting& setting : settings) {
        if (std::strlen(setting.key) == length && std::memcmp(setting.key, key, length) == 0) return &setting;
    }
    return nullptr;
}

}  // namespace

void ApplySetting(const char* key, const char* valueText) {
    const Setting* setting = FindSetting(key, std::strlen(key));
    if (setting != nullptr) Apply(*setting, SettingValue(valueText));
}

// Nothing is reset here: a key absent from the file keeps the value it already had, and a missing
// file leaves them all alone. When a key occurs twice, both entries are applied in turn.
void ReadSettings(const char* fileName) {
    FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        Say("\nNo %s file found - setting internal default values.\n\n", fileName);
        return;
    }
    Say("\n%s found. Loading values....   \n\n", fileName);
    // Static buffers are shared by all calls, so two reads must not run at the same time.
    static char key[KEY_CAPACITY + 1];
    static char value[VALUE_CAPACITY + 1];
    for (;;) {
        // Text up to the next '*' is passed over, so notes between entries do no harm. ReadWord
        // treats a '*' inside a word as an ordinary character, so a star in a value starts no new
        // entry.
        int c = std::fgetc(file);
        while (c != EOF && c != '*') c = std::fgetc(file);
        if (c == EOF) break;
        const int keyLength = ReadWord(file, key, KEY_CAPACITY);
        if (keyLength < 0) break;
        // A key at the end of the file with no value after it is dropped.
        if (ReadWord(file, value, VALUE_CAPACITY) < 0) break;
        const Setting* setting = FindSetting(key, static_cast<size_t>(keyLength));
        if (setting != nullptr) Apply(*setting, SettingValue(value));
    }
    Say("\ndone. \n\n");
    std::fclose(file);
}

void RestoreTimeAdjust() { timeAdjust = TIME_ADJUST_DEFAULT; }

void RestoreSettingDefaults() {
    for (const Setting& setting : settings) *setting.target = setting.defaultValue;
    // This value has no row in the table, so the loop does not reach it. Left over, it would let a
    // resign_score through before any use_resign was read.
    useResignValue = 0;
}

namespace {

// The defaults are in force before main begins (nothing reads a setting
// during static initialisation).
const bool defaultsInForce = (RestoreSettingDefaults(), true);

}  // namespace

// Matches the number exactly: 32 gives 19 bits, but 30 gives 0.
int32_t HashBitsOfSize(int32_t megabytes) {
    for (const HashSize& size : hashSizes) {
        if (size.megabytes == megabytes) return size.bits;
    }
    return 0;
}

// Takes the first row that is large enough, so hashSizes must stay in ascending order of
// memoryUpTo. An amount of 20 passes 4, 9 and 17 and stops at 25, giving 20 bits; 200 is beyond
// the last row and gives 0.
int32_t HashBitsOfMemory(int32_t megabytes) {
    for (const HashSize& size : hashSizes) {
        if (megabytes <= size.memoryUpTo) return size.bits;
    }
    return 0;
}
