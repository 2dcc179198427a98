// The search for the innermost group, remembered between the steps of one
// evaluation. A call step replaces one stretch of its text and leaves the
// rest as it was; the search of the next text then reads again only what
// lies between the text it had read up to and the part that stayed.
//
// The tables cost more than a plain search of the same text, so they are
// built only once two replacing steps in a row have followed a search: most
// long texts are searched once or twice (an assignment's value, a call
// whose answer settles), and only a text that keeps changing one group at a
// time repays them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mavlet/primitives/scanning.h"

class GROUPMEMORY {
public:
    // Texts shorter than FROMSIZE are searched whole each time.
    explicit GROUPMEMORY(size_t FROMSIZE = 2048) : FROMSIZE_(FROMSIZE) {}
    // FUNC_FINDMOSTEMBEDDED(T), where T is the last text searched with the
    // changes told since, or any text after FORGET.
    int64_t FIND(const std::string& T);
    // TEXT (the last text searched) had its characters FROM .. OLDEND - 1
    // (from 0) replaced by NEWLENGTH others.
    void CHANGED(const std::string& TEXT, size_t FROM, size_t OLDEND, size_t NEWLENGTH);
    // The next text has no known relation to the last.
    void FORGET() {
        HAVE_ = false;
        CHAIN_ = 0;
    }

private:
    void REBUILD(const std::string& T);

    size_t FROMSIZE_;
    bool HAVE_ = false;
    // Replacing steps told since the last search without tables began a
    // run (the tables are built at the search after the second).
    int CHAIN_ = 0;
    int ESC_ = -1;
    // The text of the last full search (its length L0) as read from each
    // position X to its end: whether X starts a stretch at quote and
    // bracket depth 0 that no escape reaches into, the parenthesis depth
    // before X, the deepest level that a "(" from X on opens and the first
    // "(" that opens it (INT32_MIN and -1 when none).
    size_t L0_ = 0;
    std::vector<uint8_t> LEVEL_;
    std::vector<int32_t> DEPTH_, BEST_, FIRST_;
    int64_t LASTOPEN_ = -1, LASTCLOSE_ = -1;
    // Characters FROM0_ .. L0 - 1 of that text stand unchanged at + SHIFT_.
    size_t FROM0_ = 0;
    int64_t SHIFT_ = 0;
    // The current text's first PREFIXEND_ characters give PREFIX_.
    size_t PREFIXEND_ = 0;
    GROUPSEARCH PREFIX_;
};
