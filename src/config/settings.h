// The settings file and the values it controls.
#pragma once

#include <cstdint>

inline int32_t use_bookthinker = 0;
inline int32_t use_resign = 0;
inline int32_t useResignValue = 0;        // last use_resign value read
inline int32_t resign_score = 900;
inline int32_t resign_count = 3;
inline int32_t pawn_value = 80;
inline int32_t knight_value = 325;
inline int32_t bishop_value = 325;
inline int32_t rook_value = 500;
inline int32_t queen_value = 975;
inline int32_t king_value = 3200;
inline int32_t pawn_value_endgame = 80;
inline int32_t knight_value_endgame = 325;
inline int32_t bishop_value_endgame = 325;
inline int32_t rook_value_endgame = 500;
inline int32_t queen_value_endgame = 975;
inline int32_t king_value_endgame = 3200;
inline int32_t castlingIncentive = 80;
inline int32_t use_draw_offer = 0;
inline int32_t use_insuf_draw = 0;
inline int32_t Use_New = 0;
inline int32_t Use_Big1 = 1;
inline int32_t Use_BigAll = 0;
inline int32_t Use_Deep = 0;
inline int32_t Use_Old = 0;
inline int32_t showHashStats = 0;
// Announce moves in plain coordinates (e2e4, e1g1, e7e8q); also set by
// the command-line option -coord.
inline int32_t coordinate_moves = 0;

void ReadSettings(const char* fileName);
void ApplySetting(const char* key, const char* valueText);
// Restores every setting to its built-in default (tests).
void ResetSettingsForTests();
