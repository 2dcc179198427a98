// Editor core: the tab table, the editing switches, the search terms, the
// word dictionary with its string hash, long reads of the chain and
// whole-file reading. The text chain, its walking, layout and cursors are
// declared in core/chain.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/filetext.h"
#include "platform/zeroed.h"

// ---------------------------------------------------------------- tabs
// The stored texts of the tabs, read and written as a table of strings. A
// tab's string is made when the tab is first named; until then its slot is
// a null pointer in memory that no one wrote (see ZEROEDALLOCATOR), so that
// the 65,537 tabs cost nothing at start-up.
class TABTEXTS {
public:
    TABTEXTS() = default;
    TABTEXTS(const TABTEXTS&) = delete;
    TABTEXTS& operator=(const TABTEXTS&) = delete;
    ~TABTEXTS() { resize(0); }
    std::string& operator[](size_t K) {
        std::string*& P = SLOTS[K];
        if (!P) P = new std::string();
        return *P;
    }
    size_t size() const { return SLOTS.size(); }
    // N tabs; the ones added are empty, the ones dropped are let go.
    void resize(size_t N) {
        const size_t OLD = SLOTS.size();
        for (size_t K = N; K < OLD; K++) delete SLOTS[K];
        // Growth past the room taken comes in new memory, which reads as
        // null pointers; slots that come back in the old room are cleared.
        const bool FRESH = SLOTS.capacity() < N;
        SLOTS.resize(N);
        if (!FRESH)
            for (size_t K = OLD; K < N; K++) SLOTS[K] = nullptr;
    }
    // N tabs, each holding TEXT.
    void assign(size_t N, const std::string& TEXT) {
        resize(0);
        decltype(SLOTS)().swap(SLOTS);
        resize(N);
        if (!TEXT.empty())
            for (size_t K = 0; K < N; K++) (*this)[K] = TEXT;
    }

private:
    std::vector<std::string*, ZEROEDALLOCATOR<std::string*>> SLOTS;
};

extern int16_t TABSTANDARDTOTAL;  // tabs reached by the keys; the last holds the help
extern int32_t TABEXTENDEDTOTAL;  // all tabs
extern TABTEXTS TABCONTENT;       // 1..TABEXTENDEDTOTAL (element 0 unused)
extern int32_t TABACTIVE;         // the tab whose text is in the chain
// The file a tab was read from or last written to, and the form its text
// goes back out in; tabs without a file have none.
struct TABFILE {
    std::string PATH;  // absolute
    std::string NAME;  // as the user named it
    FILEFORM FORM;
    FILESTAMP STAMP;            // the file on disk as it was read or written
    bool CLOSINGBLANK = false;  // the text's last blank is the empty tab's, not the file's
};
extern std::map<int32_t, TABFILE> TABFILES;

// ---------------------------------------------------------------- editing switches and the history's place
// A switch holds 1 for on and -1 for off. The top bar shows them.
extern int16_t INSERTKEYTOGGLE;  // 1 a typed character overwrites
extern int16_t CURSORMODE;       // -1 cursor 2 follows cursor 1, 1 selection mode
extern int16_t UNDOTOGGLE;       // history switch
extern int16_t UNDOTOTAL;        // slots of the undo ring (core/history.h keeps the slots)
extern int16_t UNDOINDEX;        // slot of the current snapshot

// ---------------------------------------------------------------- search terms
// The find keys look for term 1, the search commands set them, the painters
// shade every term in the visible text.
extern std::vector<std::string> SEARCHLIST;  // 1..10 (element 0 unused)
constexpr int32_t SEARCHTERMS = 10;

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

// ---------------------------------------------------------------- long reads of the chain
// A read of the chain (FUNC_GATHERFORWARD, FUNC_GATHERBACKWARD) of at least
// twice GATHERPART cells is split over up to RENDERTHREADS threads, each
// reading at least GATHERPART cells; the result is exactly that of one
// thread. The row stream and the searches read in pieces of 2 x GATHERPART
// characters, then 4 x GATHERPART, and square rows are counted through the
// index over stretches of GATHERPART / 16 cells or more without a line end.
// Tests lower it to take these ways on small texts.
extern int64_t GATHERPART;

// While a KEPTTEXT lives, the reads of the chain (FUNC_GATHERFORWARD,
// FUNC_GATHERBACKWARD) take the characters of the stretch it holds from it
// rather than from the chain: a key that has read a long stretch of the text
// (a search) keeps it for the moves that follow, which would read it again.
// Whoever makes one vouches that the chain does not change while it lives.
struct KEPTTEXT {
    // The LENGTH characters at TEXT are those at positions FIRST .. FIRST +
    // LENGTH - 1 of the text (from 0); the memory stays the caller's.
    KEPTTEXT(int64_t FIRST, const char* TEXT, int64_t LENGTH);
    ~KEPTTEXT();
    KEPTTEXT(const KEPTTEXT&) = delete;
    KEPTTEXT& operator=(const KEPTTEXT&) = delete;
    int64_t FIRST;
    const char* TEXT;
    int64_t LENGTH;
    KEPTTEXT* OUTER;  // the one that lived before, back when this one ends
};
extern KEPTTEXT* TEXTKEPT;  // the text kept now; nullptr for none
// The characters at positions FROM .. FROM + COUNT - 1 of the text when the
// kept text holds them all, else nullptr.
const char* FUNC_KEPTSPAN(int64_t FROM, int64_t COUNT);

// ---------------------------------------------------------------- whole-file reading
// The file's lines, each followed by CR; the empty text for an empty name,
// a missing file, a folder or an empty file. A file of more than BOUND
// bytes (when BOUND is not negative) gives the empty text and the reason
// FILETOOLARGE.
std::string FUNC_INPUTFILETOSTRING(const std::string& NAME, int64_t BOUND = -1);
extern const char* const FILETOOLARGE;  // "File too large"
// Why the last FUNC_INPUTFILETOSTRING could not read its file (a file that
// exists but cannot be opened or read), such as "Permission denied"; empty
// when it read the file or found none.
extern std::string FILEREADERROR;
// The status message for a file that exists but cannot be read:
// "Cannot read file: " and the reason.
std::string FUNC_UNREADABLEMESSAGE(const std::string& REASON);
