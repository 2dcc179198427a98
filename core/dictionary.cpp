// The word dictionary: one slot per hash value, no probing. Words whose
// hashes collide share a slot; the first word read owns it and the others
// add their definitions to it.
#include <cstdint>
#include <string>

#include "core/core.h"
#include "platform/platform.h"

int32_t HASHPRIMEDICT = 0;
std::vector<DICTIONARYWORD> DICTIONARY;

namespace {

// Characters pos .. pos + len - 1 of s, positions from 1; the empty text for
// a length of 0 or less, clipped at the end of s.
std::string FUNC_MID(const std::string& s, int64_t pos, int64_t len) {
    if (len <= 0 || pos < 1 || pos > int64_t(s.size())) return std::string();
    return s.substr(size_t(pos - 1), size_t(len));
}

// 1-based position of find in s from position from on; 0 when absent.
int64_t FUNC_INSTR(int64_t from, const std::string& s, const std::string& find) {
    if (from < 1) from = 1;
    if (from > int64_t(s.size())) return 0;
    size_t at = s.find(find, size_t(from - 1));
    return at == std::string::npos ? 0 : int64_t(at) + 1;
}

std::string FUNC_TRIMBLANKS(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Lower case of the ASCII letters only.
std::string FUNC_LOWERASCII(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The slot of a word; a table that was never dimensioned is made now, so a
// load or a look-up before start-up cannot address a missing slot.
DICTIONARYWORD& FUNC_DICTIONARYSLOT(const std::string& WORD) {
    if (HASHPRIMEDICT < 2) HASHPRIMEDICT = 1048583;
    if (DICTIONARY.size() != size_t(HASHPRIMEDICT) + 1) DICTIONARY.assign(size_t(HASHPRIMEDICT) + 1, DICTIONARYWORD{});
    return DICTIONARY[size_t(FUNC_HASHSTRING(FUNC_LOWERASCII(WORD), HASHPRIMEDICT))];
}

}  // namespace

uint64_t FUNC_HASHSTRING(const std::string& TEXT, const int32_t& P) {
    const uint32_t MODULUS = uint32_t(P);
    uint32_t H = 0;
    for (unsigned char C : TEXT) H = (H * 31u + C) % MODULUS;
    // Small values are moved up by 9 (taken modulo the same modulus), so
    // one-character texts of low codes do not crowd the first slots.
    if (H >= 1 && H <= 9) H = (H + 9) % MODULUS;
    if (H == 0) H = 1;
    return H;
}

void SUB_DICTIONARYLOAD(const std::string& NAME) {
    const std::string SEPARATOR = "\",\"";
    if (!FileExists(NAME)) return;
    if (!OpenBinaryInput(NAME)) return;
    while (!AtEndOfFile()) {
        const std::string E = ReadTextLine();
        const int64_t LENGTH = int64_t(E.size());
        const int64_t J1 = FUNC_INSTR(1, E, SEPARATOR);
        const int64_t J2 = FUNC_INSTR(J1 + 3, E, SEPARATOR);
        const std::string WORD = FUNC_TRIMBLANKS(FUNC_MID(E, 2, J1 - 2));
        const std::string TYPE = FUNC_MID(E, J1 + 3, J2 - J1 - 3);
        const std::string DEFINITION = FUNC_MID(E, J2 + 3, LENGTH - J2 - 3);
        DICTIONARYWORD& SLOT = FUNC_DICTIONARYSLOT(WORD);
        if (SLOT.WORD.empty()) {
            SLOT.WORD = WORD;
            SLOT.DEFINITION = "(" + TYPE + ")" + DEFINITION;
        } else {
            SLOT.DEFINITION += "; [" + WORD + "] (" + TYPE + ")" + DEFINITION;
        }
    }
    CloseFile();
}

std::string FUNC_DICTIONARYLOOKUP(const std::string& WORD) {
    const DICTIONARYWORD& SLOT = FUNC_DICTIONARYSLOT(WORD);
    return SLOT.WORD + "\r" + SLOT.DEFINITION + "\r";
}
