// The settings file: one table of the known keys, each with the value it
// sets, its built-in default and its message. Reading stores values and
// prints what it stored; the layers that use a value read it here.
#pragma once

#include <cstdint>

// The values the file sets, at their defaults from the table below from
// the start of the process on (the same step as RestoreSettingDefaults).
inline int32_t use_bookthinker;
inline int32_t use_resign;
inline int32_t useResignValue;        // last use_resign value read
inline int32_t resign_score;
inline int32_t resign_count;
// Put back to its default before every read (RestoreTimeAdjust): it holds
// the file's value only while the file sets it.
inline int32_t timeAdjust;
constexpr int32_t TIME_ADJUST_DEFAULT = 60;
inline int32_t pawn_value;
inline int32_t knight_value;
inline int32_t bishop_value;
inline int32_t rook_value;
inline int32_t queen_value;
inline int32_t king_value;
inline int32_t pawn_value_endgame;
inline int32_t knight_value_endgame;
inline int32_t bishop_value_endgame;
inline int32_t rook_value_endgame;
inline int32_t queen_value_endgame;
inline int32_t king_value_endgame;
inline int32_t castlingIncentive;
inline int32_t use_draw_offer;
inline int32_t use_insuf_draw;
// Index bits of the last supported use_hashsize read (0: none); the driver
// requests that table size after every read.
inline int32_t settingsTtBits;
inline int32_t Use_New;
inline int32_t Use_Big1;
inline int32_t Use_BigAll;
inline int32_t Use_Deep;
inline int32_t Use_Old;
inline int32_t showHashStats;
// Announce moves in plain coordinates (e2e4, e1g1, e7e8q); also set by
// the command-line option -coord.
inline int32_t coordinate_moves;

// How a key's value is applied.
enum class SettingRule : uint8_t {
    Switch,        // a value other than 0 sets the flag to 1 (never back to 0), with the message
    Store,         // stored whatever it is; the message (with %d) when it is not 0
    UseResign,     // remembered for the two resign keys, then a Switch
    ResignScore,   // stored with its message only when not 0 and the remembered use_resign is not 0
    ResignCount,   // stored always; the message when not 0 and the remembered use_resign is not 0
    NonZero,       // stored with its message only when not 0
    HashSize,      // a table size in megabytes (HashBitsOfSize), with its message
};

struct Setting {
    const char* key;
    SettingRule rule;
    int32_t* target;
    int32_t defaultValue;   // the value the example file and the manual page list
    const char* message;    // printf format; %d is the value
    int32_t markedValue;    // a message followed by " (default)" for this value; 0 for none
};

// The known keys, in the order they are compared.
extern const Setting settings[28];

void ReadSettings(const char* fileName);
void ApplySetting(const char* key, const char* valueText);
// Puts timeAdjust back to its default (before every read of the file).
void RestoreTimeAdjust();
// The values the front ends set besides the file: the time adjustment (an
// interface's option) and coordinate moves (the command line's -coord).
inline void SetTimeAdjust(int32_t adjust) { timeAdjust = adjust; }
inline void SetCoordinateMoves() { coordinate_moves = 1; }
// Restores every setting to its built-in default (as at the start of the
// process: a new game of a front end that reuses the process, and tests).
void RestoreSettingDefaults();

// The table sizes the command line (-hash-N) and use_hashsize name, in
// megabytes, with their index bits and the largest "memory" amount that
// chooses each. 22 MB gives 20 bits and 32 MB 19, one fewer, on purpose.
struct HashSize {
    int32_t megabytes;
    int32_t memoryUpTo;
    int32_t bits;
};
inline constexpr HashSize hashSizes[] = {
    {3, 4, 16}, {6, 9, 17}, {12, 17, 18}, {22, 25, 20}, {32, 49, 19}, {82, 99, 22}, {164, 199, 23},
};
// Bits of a named size; 0 for any other number.
int32_t HashBitsOfSize(int32_t megabytes);
// Bits of the first size whose memory amount reaches megabytes; 0 beyond them.
int32_t HashBitsOfMemory(int32_t megabytes);
