// What the status bar said: the history of the statuses shown, the notes of
// one start joined into one status that stays a while, and the rows a status
// too long for the bar is shown in.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "render/render.h"

std::vector<STATUSENTRY> STATUSHISTORY;
std::vector<std::string> STARTNOTES;

namespace {

// The start's notes as the status message shows them, the status last
// looked at by SUB_NOTESTATUS and the passing status last shown.
std::string STATUSHELD;
std::string STATUSSEEN;
std::string STATUSPASSING;

const std::string ECHO = "Received: ";

}  // namespace

void SUB_ADDSTARTNOTE(const std::string& NOTE) {
    if (NOTE.empty()) return;
    STARTNOTES.push_back(NOTE);
    std::string JOINED;
    for (const std::string& EACH : STARTNOTES) JOINED += (JOINED.empty() ? "" : "; ") + EACH;
    STATUSMESSAGE = JOINED;
    STATUSHELD = JOINED;
}

bool FUNC_STATUSHELD() { return !STATUSHELD.empty() && STATUSMESSAGE == STATUSHELD; }

void SUB_NOTESTATUS() {
    if (STATUSMESSAGE == STATUSSEEN) return;
    STATUSSEEN = STATUSMESSAGE;
    if (STATUSMESSAGE.empty() || STATUSMESSAGE == STATUSPASSING || STATUSMESSAGE.starts_with(ECHO)) return;
    if (STATUSHISTORY.size() >= STATUSHISTORYSIZE)
        STATUSHISTORY.erase(STATUSHISTORY.begin(), STATUSHISTORY.end() - (STATUSHISTORYSIZE - 1));
    STATUSHISTORY.push_back(STATUSENTRY{GetTimeText(), STATUSMESSAGE});
}

void SUB_SHOWPASSINGSTATUS(const std::string& TEXT) {
    STATUSMESSAGE = TEXT;
    STATUSPASSING = TEXT;
}

void SUB_FORGETSTATUSES() {
    STATUSHISTORY.clear();
    STARTNOTES.clear();
    STATUSHELD.clear();
    STATUSSEEN.clear();
    STATUSPASSING.clear();
}

namespace {

// TEXT's words row after row, at most COLUMNS a row. A word longer than
// LONGEST, or than a row (a long path or name), is shortened in its middle:
// to LONGEST, or to the room left on its row, or to a row of its own when
// little room is left.
std::vector<std::string> FUNC_PACKWORDS(const std::string& TEXT, int32_t COLUMNS, int32_t LONGEST) {
    constexpr int32_t FEWEST = 16;
    std::vector<std::string> SHOWN(1);
    size_t FROM = 0;
    for (bool FIRST = true; FROM <= TEXT.size(); FIRST = false) {
        const size_t END = std::min(TEXT.find(' ', FROM), TEXT.size());
        std::string WORD = TEXT.substr(FROM, END - FROM);
        if (LONGEST < COLUMNS) WORD = ShortenInMiddle(WORD, LONGEST);
        FROM = END + 1;
        std::string& ROW = SHOWN.back();
        const int32_t LEFT = COLUMNS - int32_t(ROW.size()) - (FIRST ? 0 : 1);
        if (int32_t(WORD.size()) <= LEFT || (int32_t(WORD.size()) > COLUMNS && LEFT >= FEWEST))
            ROW += (FIRST ? "" : " ") + ShortenInMiddle(WORD, LEFT);
        else
            SHOWN.push_back(ShortenInMiddle(WORD, COLUMNS));
    }
    return SHOWN;
}

}  // namespace

std::vector<std::string> FUNC_STATUSROWS(const std::string& TEXT, int32_t COLUMNS, int32_t ROWS) {
    COLUMNS = std::max<int32_t>(COLUMNS, 1);
    if (int32_t(TEXT.size()) <= COLUMNS) return {TEXT};
    // When the rows are too few, long names are shortened more and more.
    const size_t ROOM = size_t(std::max<int32_t>(ROWS, 1));
    std::vector<std::string> SHOWN;
    for (const int32_t LONGEST : {COLUMNS, 32, 24, 16}) {
        SHOWN = FUNC_PACKWORDS(TEXT, COLUMNS, std::min(LONGEST, COLUMNS));
        if (SHOWN.size() <= ROOM) return SHOWN;
    }
    // The last row that shows takes the start of the rows after it, and
    // "..." says that the rest is left out.
    std::string LAST = SHOWN[ROOM - 1];
    for (size_t K = ROOM; K < SHOWN.size(); K++) LAST += " " + SHOWN[K];
    LAST.resize(std::min(LAST.size(), size_t(std::max<int32_t>(COLUMNS - 3, 0))));
    LAST += std::string("...").substr(0, size_t(COLUMNS) - LAST.size());
    SHOWN.resize(ROOM);
    SHOWN.back() = LAST;
    return SHOWN;
}
