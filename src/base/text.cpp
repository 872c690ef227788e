/*
 * Cuts words and numbers out of zero-terminated text. ReadWord and ReadNumber give the caller the
 * place to go on from, while ParseInteger accepts a whole word or refuses it. Numbers out of range
 * are clamped, not refused.
 */
#include "base/text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

const char* ReadWord(const char* text, char* word, int wordSize) {
    int i = 0;
    while (text[i] != 0 && std::isspace(static_cast<unsigned char>(text[i]))) i++;
    if (text[i] == 0) {
        if (wordSize > 0) word[0] = 0;
        return nullptr;
    }
    int length = 0;
    while (text[i] != 0 && !std::isspace(static_cast<unsigned char>(text[i]))) {
        // Characters that don't fit are dropped but still passed over, so the next call starts at
        // the next word: with wordSize 4, "abcdef" gives "abc".
        if (length < wordSize - 1) word[length++] = text[i];
        i++;
    }
    if (wordSize > 0) word[length] = 0;
    return text + i;
}

bool ReadNumber(const char*& text, int64_t& value) {
    errno = 0;
    char* end = nullptr;
    long long read = std::strtoll(text, &end, 10);   // clamps to the long long range
    // Without digits, text and value both stay as they were.
    if (end == text) return false;
    value = static_cast<int64_t>(read);
    text = end;
    return true;
}

bool ReadNumber(const char*& text, int32_t& value) {
    int64_t wide = 0;
    if (!ReadNumber(text, wide)) return false;
    value = ClampToInt32(wide);
    return true;
}

int32_t ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::vector<std::string> SplitWords(const char* text) {
    std::vector<std::string> words;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == 0) break;
        const char* start = p;
        while (*p != 0 && *p != ' ' && *p != '\t') ++p;
        words.emplace_back(start, static_cast<size_t>(p - start));
    }
    return words;
}

bool ParseInteger(const char* word, int64_t& value) {
    const char* p = word;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    uint64_t magnitude = 0;
    // The negative side reaches one further, to the magnitude of INT64_MIN.
    const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tested before multiplying, so magnitude can't wrap, and once at the limit it stays
        // there. With a limit of 127, 12 followed by 8 compares 12 with (127 - 8) / 10 = 11 and
        // becomes 127.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (*p != 0) return false;
    // The magnitude of INT64_MIN doesn't fit in int64_t, so it can't be negated like the others.
    value = negative ? (magnitude == limit ? INT64_MIN : -static_cast<int64_t>(magnitude)) : static_cast<int64_t>(magnitude);
    return true;
}
