// Text helpers every front end and the settings use: bounded word copies
// and overflow-safe number reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Copies the first blank-delimited word at text into word (at most
// wordSize - 1 characters, always terminated; the rest of a longer word is
// skipped). Returns the position after the word, or nullptr when text holds
// no word (word is then empty).
const char* ReadWord(const char* text, char* word, int wordSize);

// Reads a decimal integer after optional blanks and a sign, advancing text
// past it. Values beyond the type's range are clamped to it. Returns false,
// leaving text and value alone, when no integer starts there.
bool ReadNumber(const char*& text, int64_t& value);
bool ReadNumber(const char*& text, int32_t& value);

// Clamps a 64-bit value to the range of a signed 32-bit variable.
int32_t ClampToInt32(int64_t value);

// The words of text, split at blanks and tabs.
std::vector<std::string> SplitWords(const char* text);

// A whole word as a decimal integer with an optional sign, clamped to the
// 64-bit range; false when the word is anything else.
bool ParseInteger(const char* word, int64_t& value);
