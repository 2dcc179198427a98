// The word dictionary and its string hash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zeroed.h"

// ---------------------------------------------------------------- dictionary
// The dictionary keeps the places of the lines of the files it loaded (the
// files stay open and a look-up reads its lines from them) and the lines
// taken one by one in one block of text, DICTIONARYTEXT; each slot names
// the first of its lines; the
// lines of one slot are chained in the order they were read. A slot's word
// is the word of its first line, its definition that line's type and
// definition followed by those of the chained lines.
//
// One slot: 0 for a slot no line fell into, else the number of its first
// line in DICTIONARYLINES (from 1), with OWNEDSLOT set once a line with a
// word took the slot (a free slot keeps only the last line without a word
// that fell into it).
struct DICTIONARYWORD {
    uint32_t FIRST;  // made as zero bits (see ZEROEDALLOCATOR)
};
constexpr uint32_t OWNEDSLOT = uint32_t{1} << 31;
// A line: its first byte in its source and its length (without its line
// end), and the next line of its slot (0 for none).
struct DICTIONARYLINE {
    uint32_t AT;
    uint32_t LENGTH;
    uint32_t NEXT;
};

extern int32_t HASHPRIMEDICT;                                                    // 1048583: slots and modulus
extern std::vector<DICTIONARYWORD, ZEROEDALLOCATOR<DICTIONARYWORD>> DICTIONARY;  // 1..HASHPRIMEDICT (element 0 unused)
extern std::string DICTIONARYTEXT;                                               // the lines taken one by one
extern std::vector<DICTIONARYLINE> DICTIONARYLINES;                              // 1.. (element 0 unused)
// Where the lines stand: the lines from FIRSTLINE up to the next source's
// first line are in kept file FILE, or in DICTIONARYTEXT when FILE is 0.
struct DICTIONARYSOURCE {
    uint32_t FIRSTLINE;
    int32_t FILE;
};
extern std::vector<DICTIONARYSOURCE> DICTIONARYSOURCES;

// The string hash: h = (h * 31 + code) MOD p over the characters, in 32-bit
// unsigned arithmetic; the result lies from 1 to p - 1. p is at least 2.
uint64_t FUNC_HASHSTRING(const std::string& TEXT, const int32_t& P);
// Reads a dictionary file (lines of "word","type","definition") into
// DICTIONARY, adding to what is there. A missing file loads nothing.
void SUB_DICTIONARYLOAD(const std::string& NAME);
// The entry of the word's slot: word + CR + definition + CR (CR + CR for a
// free slot). The stored word is not compared with the query.
std::string FUNC_DICTIONARYLOOKUP(const std::string& WORD);
// True when the slot (a hash of a word) holds a word: the typo print's test.
bool FUNC_DICTIONARYKNOWS(uint64_t SLOT);
// Takes one line of a dictionary file (without its line end) as a load
// does; tests and benchmarks fill the dictionary with it.
void SUB_DICTIONARYADDLINE(const std::string& LINE);
// Frees every slot and forgets the lines.
void SUB_DICTIONARYCLEAR();
// SUB_DICTIONARYLOAD(NAME), made when the dictionary is first asked
// anything (or changed, or SUB_DICTIONARYFINISH is called): start-up's
// first frame of an empty text needs none of it.
void SUB_DICTIONARYLOADLATER(const std::string& NAME);
void SUB_DICTIONARYFINISH();
