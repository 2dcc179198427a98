// The tab table (the stored texts of the tabs and their files), the editing
// switches with the history's place in the active tab's ring, and the
// search terms.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    uint64_t MARK = 0;          // this binding of a tab to a file, as the history names it
    // The tab's text when it last matched the file (read or written): its
    // length (-1: not known) and hash.
    int64_t TEXTLENGTH = -1;
    uint64_t TEXTHASH = 0;
    // The tab's text differs from the file, as last found (for the active
    // tab after every pass of the main loop); the top bar shows it.
    bool DIFFERS = false;
};
extern std::map<int32_t, TABFILE> TABFILES;
// A new binding's MARK (never 0).
uint64_t FUNC_NEWTABFILEMARK();
// The MARK of the active tab's file; 0 for a tab without one.
uint64_t FUNC_ACTIVETABFILEMARK();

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
