#include "base/text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

const char* ReadWord(const char* text, char* word, int wordSize) {
    int i = 0;
    while (text[i] != 0 && std::isspace(static_cast<unsigned char>(text[i]))) i++;
    if (text[i] == 0) {
        if (wordSize > 0) word[0] = 0;
        return nullptr;
    }
    int length = 0;
    while (text[i] != 0 && !std::isspace(static_cast<unsigned char>(text[i]))) {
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
