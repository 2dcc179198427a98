// The word dictionary: one slot per hash value, no probing. Words whose
// hashes collide share a slot; the first word read owns it and the others
// add their definitions to it. The lines of a loaded file stay in the file,
// kept open, and are read from where they stand when a look-up needs them;
// lines taken one by one are kept in one block of text. The slots and the
// chains of lines are numbers, and a look-up cuts the fields out of the
// slot's lines.
#include "core/dictionary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/view.h"
#include "platform/platform.h"

int32_t HASHPRIMEDICT = 0;
std::vector<DICTIONARYWORD, ZEROEDALLOCATOR<DICTIONARYWORD>> DICTIONARY;
std::string DICTIONARYTEXT;
std::vector<DICTIONARYLINE> DICTIONARYLINES;
std::vector<DICTIONARYSOURCE> DICTIONARYSOURCES;

namespace {

// Characters pos .. pos + len - 1 of s, positions from 1; the empty text for
// a length of 0 or less, clipped at the end of s.
std::string_view FUNC_MID(std::string_view s, int64_t pos, int64_t len) {
    if (len <= 0 || pos < 1 || pos > int64_t(s.size())) return std::string_view();
    return s.substr(size_t(pos - 1), size_t(len));
}

// 1-based position of find in s from position from on; 0 when absent.
int64_t FUNC_INSTR(int64_t from, std::string_view s, std::string_view find) {
    if (from < 1) from = 1;
    if (from > int64_t(s.size())) return 0;
    size_t at = s.find(find, size_t(from - 1));
    return at == std::string_view::npos ? 0 : int64_t(at) + 1;
}

std::string_view FUNC_TRIMBLANKS(std::string_view s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string_view();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The three fields of a line "word","type","definition" (the word trimmed).
struct FIELDS {
    std::string_view WORD, TYPE, DEFINITION;
};

FIELDS FUNC_FIELDS(std::string_view E) {
    static constexpr std::string_view SEPARATOR = "\",\"";
    const int64_t LENGTH = int64_t(E.size());
    const int64_t J1 = FUNC_INSTR(1, E, SEPARATOR);
    const int64_t J2 = FUNC_INSTR(J1 + 3, E, SEPARATOR);
    return FIELDS{FUNC_TRIMBLANKS(FUNC_MID(E, 2, J1 - 2)), FUNC_MID(E, J1 + 3, J2 - J1 - 3),
                  FUNC_MID(E, J2 + 3, LENGTH - J2 - 3)};
}

// The string hash of the bytes, of their lower case (ASCII letters only)
// when LOWER.
uint64_t FUNC_HASHBYTES(const char* TEXT, size_t LENGTH, uint32_t MODULUS, bool LOWER) {
    uint32_t H = 0;
    if (MODULUS < (uint32_t{1} << 26)) {
        // With a modulus this small no 32-bit step can overflow, so the
        // running value may be reduced only every seven characters (in 64
        // bits) with the same result.
        uint64_t V = 0;
        for (size_t I = 0; I < LENGTH; ++I) {
            unsigned char C = static_cast<unsigned char>(TEXT[I]);
            if (LOWER && C >= 'A' && C <= 'Z') C = static_cast<unsigned char>(C - 'A' + 'a');
            V = V * 31u + C;
            if (I % 7 == 6) V %= MODULUS;
        }
        H = static_cast<uint32_t>(V % MODULUS);
    } else {
        for (size_t I = 0; I < LENGTH; ++I) {
            unsigned char C = static_cast<unsigned char>(TEXT[I]);
            if (LOWER && C >= 'A' && C <= 'Z') C = static_cast<unsigned char>(C - 'A' + 'a');
            H = (H * 31u + C) % MODULUS;
        }
    }
    // Small values are moved up by 9 (taken modulo the same modulus), so
    // one-character texts of low codes do not crowd the first slots.
    if (H >= 1 && H <= 9) H = (H + 9) % MODULUS;
    if (H == 0) H = 1;
    return H;
}

// A new table of empty slots, in memory that is not written until used.
void SUB_ZEROTABLE() { DICTIONARY = decltype(DICTIONARY)(size_t(HASHPRIMEDICT) + 1); }

// The table, made now when it was never dimensioned, so a load or a
// look-up before start-up cannot address a missing slot.
void SUB_FITTABLE() {
    if (HASHPRIMEDICT < 2) HASHPRIMEDICT = 1048583;
    if (DICTIONARY.size() != size_t(HASHPRIMEDICT) + 1) SUB_ZEROTABLE();
    if (DICTIONARYLINES.empty()) DICTIONARYLINES.push_back(DICTIONARYLINE{0, 0, 0});
}

// The slot of a word (in any letter case).
DICTIONARYWORD& FUNC_DICTIONARYSLOT(std::string_view WORD) {
    SUB_FITTABLE();
    return DICTIONARY[size_t(FUNC_HASHBYTES(WORD.data(), WORD.size(), uint32_t(HASHPRIMEDICT), true))];
}

// The text of line N; BUFFER holds it when it is read from its file.
std::string_view FUNC_LINETEXT(uint32_t N, std::string& BUFFER) {
    const DICTIONARYLINE& L = DICTIONARYLINES[N];
    // The source of line N: the last one whose first line is not after N.
    const auto S = std::upper_bound(DICTIONARYSOURCES.begin(), DICTIONARYSOURCES.end(), N,
                                    [](uint32_t LINE, const DICTIONARYSOURCE& D) { return LINE < D.FIRSTLINE; });
    if (S == DICTIONARYSOURCES.begin() || (S - 1)->FILE == 0)
        return std::string_view(DICTIONARYTEXT).substr(L.AT, L.LENGTH);
    // A file changed since it was loaded gives what it has now (or less).
    ReadKeptFile((S - 1)->FILE, L.AT, L.LENGTH, BUFFER);
    return BUFFER;
}

// Lines from the next line number on come from FILE (0: DICTIONARYTEXT).
void SUB_SOURCEFROMHERE(int32_t FILE) {
    const uint32_t NEXT = uint32_t(DICTIONARYLINES.size());
    if (!DICTIONARYSOURCES.empty() && DICTIONARYSOURCES.back().FILE == FILE) return;
    if (!DICTIONARYSOURCES.empty() && DICTIONARYSOURCES.back().FIRSTLINE == NEXT) {
        // A source that gave no line (an empty file) is let go.
        if (DICTIONARYSOURCES.back().FILE != 0) CloseKeptFile(DICTIONARYSOURCES.back().FILE);
        DICTIONARYSOURCES.pop_back();
    }
    DICTIONARYSOURCES.push_back(DICTIONARYSOURCE{NEXT, FILE});
}

// Adds the line TEXT, which stands at AT of its source, to the lines; its
// slot goes to SLOT and whether it has a word to WORDED. False when no more
// lines can be numbered.
bool FUNC_ADDLINE(size_t AT, std::string_view TEXT, uint32_t& SLOT, bool& WORDED) {
    if (DICTIONARYLINES.size() >= OWNEDSLOT - 1) return false;
    DICTIONARYLINES.push_back(DICTIONARYLINE{uint32_t(AT), uint32_t(TEXT.size()), 0});
    const std::string_view WORD = FUNC_FIELDS(TEXT).WORD;
    SLOT = uint32_t(FUNC_HASHBYTES(WORD.data(), WORD.size(), uint32_t(HASHPRIMEDICT), true));
    WORDED = !WORD.empty();
    return true;
}

// Puts line N into its slot: a free slot's line is replaced (and a line
// with a word owns the slot from then on); an owned slot's lines get it at
// their end.
void SUB_PLACELINE(uint32_t N, uint32_t SLOTNUMBER, bool WORDED) {
    DICTIONARYWORD& SLOT = DICTIONARY[SLOTNUMBER];
    if (!(SLOT.FIRST & OWNEDSLOT)) {
        SLOT.FIRST = N | (WORDED ? OWNEDSLOT : 0);
        return;
    }
    uint32_t K = SLOT.FIRST & ~OWNEDSLOT;
    while (DICTIONARYLINES[K].NEXT != 0) K = DICTIONARYLINES[K].NEXT;
    DICTIONARYLINES[K].NEXT = N;
}

}  // namespace

namespace {

// A load asked for and not made yet (see SUB_DICTIONARYLOADLATER).
bool PENDING = false;
std::string PENDINGFILE;

}  // namespace

void SUB_DICTIONARYLOADLATER(const std::string& NAME) {
    PENDING = true;
    PENDINGFILE = NAME;
}

void SUB_DICTIONARYFINISH() {
    if (!PENDING) return;
    PENDING = false;
    SUB_DICTIONARYLOAD(PENDINGFILE);
}

uint64_t FUNC_HASHSTRING(const std::string& TEXT, const int32_t& P) {
    return FUNC_HASHBYTES(TEXT.data(), TEXT.size(), uint32_t(P), false);
}

void SUB_DICTIONARYLOAD(const std::string& NAME) {
    SUB_DICTIONARYFINISH();
    if (!FileExists(NAME)) return;
    if (!OpenBinaryInput(NAME)) return;
    SUB_FITTABLE();
    // Only the lines' places are kept: the file stays open for the look-ups,
    // which read the lines from it. It is read here piece by piece and cut
    // into lines: a line ends at LF, and one CR before the LF is dropped.
    // First the lines and their slots, in one pass over the file; then the
    // slots are filled in file order, each slot fetched ahead of its turn.
    const int32_t FILE = KeepInputOpen();
    SUB_SOURCEFROMHERE(FILE);
    const uint32_t FIRSTLINE = uint32_t(DICTIONARYLINES.size());
    std::vector<uint32_t> SLOTS;
    SLOTS.reserve(size_t(std::min<uint64_t>(KeptFileSize(FILE), UINT32_MAX) / 96));
    DICTIONARYLINES.reserve(DICTIONARYLINES.size() + SLOTS.capacity());
    constexpr size_t PIECESIZE = size_t{1} << 16;
    std::string TEXT, PIECE;  // the unfinished line and the piece read behind it
    uint64_t TEXTAT = 0;      // where TEXT starts in the file
    size_t CLEAN = 0;         // the first CLEAN bytes of TEXT hold no LF
    bool ATEND = false, FULL = false;
    while (!ATEND && !FULL) {
        ReadKeptFile(FILE, TEXTAT + TEXT.size(), PIECESIZE, PIECE);
        ATEND = PIECE.size() < PIECESIZE;
        TEXT += PIECE;
        // Offsets are 32-bit: text beyond 4 GB is not taken.
        if (TEXTAT + TEXT.size() > UINT32_MAX) {
            TEXT.resize(size_t(UINT32_MAX - TEXTAT));
            ATEND = true;
        }
        const char* const BASE = TEXT.data();
        const size_t END = TEXT.size();
        size_t AT = 0;
        while (AT < END) {
            // A long line is searched for its end once, not again with
            // every piece.
            const size_t FROM = std::max(AT, CLEAN);
            const void* LF = std::memchr(BASE + FROM, '\n', END - FROM);
            if (!LF && !ATEND) {  // the line goes on in the next piece
                CLEAN = END;
                break;
            }
            size_t STOP = LF ? size_t(static_cast<const char*>(LF) - BASE) : END;
            const size_t NEXT = LF ? STOP + 1 : END;
            if (LF && STOP > AT && BASE[STOP - 1] == '\r') STOP--;
            uint32_t SLOT = 0;
            bool WORDED = false;
            if (!FUNC_ADDLINE(size_t(TEXTAT + AT), std::string_view(BASE + AT, STOP - AT), SLOT, WORDED)) {
                FULL = true;
                break;
            }
            SLOTS.push_back(SLOT | (WORDED ? OWNEDSLOT : 0));
            AT = NEXT;
        }
        TEXT.erase(0, AT);
        TEXTAT += AT;
        CLEAN = CLEAN > AT ? CLEAN - AT : 0;
    }
    constexpr size_t AHEAD = 16;
    for (size_t I = 0; I < SLOTS.size(); ++I) {
        if (I + AHEAD < SLOTS.size()) __builtin_prefetch(&DICTIONARY[SLOTS[I + AHEAD] & ~OWNEDSLOT], 1);
        SUB_PLACELINE(FIRSTLINE + uint32_t(I), SLOTS[I] & ~OWNEDSLOT, (SLOTS[I] & OWNEDSLOT) != 0);
    }
}

void SUB_DICTIONARYADDLINE(const std::string& LINE) {
    SUB_DICTIONARYFINISH();
    SUB_FITTABLE();
    SUB_SOURCEFROMHERE(0);
    const size_t AT = DICTIONARYTEXT.size();
    DICTIONARYTEXT += LINE;
    uint32_t SLOT = 0;
    bool WORDED = false;
    if (FUNC_ADDLINE(AT, LINE, SLOT, WORDED)) SUB_PLACELINE(uint32_t(DICTIONARYLINES.size() - 1), SLOT, WORDED);
}

void SUB_DICTIONARYCLEAR() {
    PENDING = false;  // a load asked for before is cleared away at once
    if (HASHPRIMEDICT < 2) HASHPRIMEDICT = 1048583;
    SUB_ZEROTABLE();
    std::string().swap(DICTIONARYTEXT);
    std::vector<DICTIONARYLINE>(1, DICTIONARYLINE{0, 0, 0}).swap(DICTIONARYLINES);
    for (const DICTIONARYSOURCE& S : DICTIONARYSOURCES)
        if (S.FILE != 0) CloseKeptFile(S.FILE);
    DICTIONARYSOURCES.clear();
}

bool FUNC_DICTIONARYKNOWS(uint64_t SLOT) {
    SUB_DICTIONARYFINISH();
    return SLOT < DICTIONARY.size() && (DICTIONARY[size_t(SLOT)].FIRST & OWNEDSLOT) != 0;
}

std::string FUNC_DICTIONARYLOOKUP(const std::string& WORD) {
    SUB_DICTIONARYFINISH();
    const DICTIONARYWORD& SLOT = FUNC_DICTIONARYSLOT(WORD);
    const uint32_t FIRST = SLOT.FIRST & ~OWNEDSLOT;
    if (FIRST == 0 || FIRST >= DICTIONARYLINES.size()) return "\r\r";
    std::string BUFFER;
    const FIELDS F = FUNC_FIELDS(FUNC_LINETEXT(FIRST, BUFFER));
    std::string OUT;
    if (SLOT.FIRST & OWNEDSLOT) OUT += F.WORD;
    OUT += '\r';
    ((OUT += '(') += F.TYPE) += ')';
    OUT += F.DEFINITION;
    for (uint32_t K = DICTIONARYLINES[FIRST].NEXT; K != 0; K = DICTIONARYLINES[K].NEXT) {
        const FIELDS G = FUNC_FIELDS(FUNC_LINETEXT(K, BUFFER));
        ((OUT += "; [") += G.WORD) += "] (";
        ((OUT += G.TYPE) += ')') += G.DEFINITION;
    }
    OUT += '\r';
    return OUT;
}
