// The steps of the structure scan shared by the quote-aware scanners of
// scan.cpp and replace.cpp, and by the evaluator's readers of structure
// (operators.cpp, builtins_structure.cpp, groupmemory.cpp, and rewrite.cpp
// and plans.cpp, which look for characters and texts with its finders).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "mavlet/primitives/scanning.h"

// Bracket step of every character: +1 for "(<{[", -1 for ")>}]", else 0.
inline constexpr std::array<signed char, 256> BRACKETSTEP = [] {
    std::array<signed char, 256> t{};
    for (unsigned char c : std::string_view("(<{[")) t[c] = 1;
    for (unsigned char c : std::string_view(")>}]")) t[c] = -1;
    return t;
}();

// Quote step of every character: +1 for "`", -1 for "'", else 0.
inline constexpr std::array<signed char, 256> QUOTESTEP = [] {
    std::array<signed char, 256> t{};
    t[static_cast<unsigned char>('`')] = 1;
    t[static_cast<unsigned char>('\'')] = -1;
    return t;
}();

// The escape character as a code 0..255, or -1 when ESCAPECHAR is not one
// character (then nothing is escaped).
inline int FUNC_ESCAPECODE() { return ESCAPECHAR.size() == 1 ? static_cast<unsigned char>(ESCAPECHAR[0]) : -1; }

// Whether the character at 0-based index i of a is escaped: its left
// neighbour in the text is the escape character. The first character never is.
inline bool FUNC_ISESCAPED(const std::string& a, size_t i, int esc) {
    return i > 0 && static_cast<unsigned char>(a[i - 1]) == esc;
}

// Whether the text a holds the character c anywhere.
inline bool FUNC_HOLDSCHAR(const std::string& a, char c) { return a.find(c) != std::string::npos; }

// Whether a holds any of the characters of SET: one fast search of the
// whole text for each (where a search for the set at every character costs
// a call per character).
inline bool FUNC_HOLDSANY(const std::string& a, std::string_view set) {
    for (const char c : set)
        if (std::memchr(a.data(), c, a.size()) != nullptr) return true;
    return false;
}

// The 0-based position of the first occurrence of find in a from from on,
// std::string::npos for none: what a.find(find, from) gives, sixteen
// characters at a time, and as fast where find's first character is
// frequent in the text.
size_t FUNC_FINDTEXT(const std::string& a, std::string_view find, size_t from = 0);

// The characters of a from 1-based position from to position to, both
// inclusive, clamped to the text; empty when nothing is left.
inline std::string FUNC_MIDRANGE(const std::string& a, int64_t from, int64_t to) {
    const int64_t len = static_cast<int64_t>(a.size());
    if (from < 1) from = 1;
    if (to > len) to = len;
    if (to < from) return std::string();
    return a.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}
