// Recovery: on every way out, each tab whose text changed since it was last
// loaded or saved goes to the program's save folder as a recovery file with
// the bytes that Ctrl+S would write; the next start names the files it finds
// there.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/chain.h"
#include "input/input.h"
#include "platform/platform.h"

const char* const RECOVERYKIND = "Vorn_Recover_";

namespace {

// Per tab, its text on disk as a hash and a length.
struct DISKTEXT {
    uint64_t HASH;
    size_t LENGTH;
};
std::unordered_map<int32_t, DISKTEXT> ONDISK;

// The mark in the save folder of the last start.
const char* const STARTMARK = ".Vorn_Started";

DISKTEXT FUNC_DISKTEXT(const std::string& TEXT) { return {std::hash<std::string_view>{}(TEXT), TEXT.size()}; }

// The text of a tab that was never written to (SUB_NOTEEMPTYTAB).
std::string EMPTYTABTEXT;

}  // namespace

void SUB_STARTRECOVERY() {
    ONDISK.clear();
    EMPTYTABTEXT = FUNC_WHOLETEXT();
}

void SUB_NOTETABSAVED(int32_t TAB, const std::string& TEXT) { ONDISK[TAB] = FUNC_DISKTEXT(TEXT); }

bool FUNC_TABCHANGED(int32_t TAB, const std::string& TEXT) {
    const auto AT = ONDISK.find(TAB);
    if (AT == ONDISK.end()) return !TEXT.empty() && TEXT != EMPTYTABTEXT;
    const DISKTEXT NOW = FUNC_DISKTEXT(TEXT);
    return NOW.HASH != AT->second.HASH || NOW.LENGTH != AT->second.LENGTH;
}

void SUB_WRITERECOVERY() {
    const int32_t LAST = std::min<int32_t>(TABEXTENDEDTOTAL, int32_t(TABCONTENT.size()) - 1);
    for (int32_t TAB = 1; TAB <= std::max(LAST, TABACTIVE); ++TAB) {
        const bool ACTIVE = TAB == TABACTIVE;
        if (!ACTIVE && (TAB > LAST || TABCONTENT[size_t(TAB)].empty()) && ONDISK.find(TAB) == ONDISK.end()) continue;
        const std::string TEXT = ACTIVE ? FUNC_WHOLETEXT() : TAB <= LAST ? TABCONTENT[size_t(TAB)] : std::string();
        if (FUNC_TABCHANGED(TAB, TEXT)) SUB_GENERICSAVE(TEXT, RECOVERYKIND, TAB, FUNC_RECOVERYFOLDER());
    }
}

const std::string& FUNC_RECOVERYFOLDER() { return PROGRAMSAVEPATH.empty() ? FILESAVEPATH : PROGRAMSAVEPATH; }

std::vector<std::string> FUNC_RECOVEREDSINCELASTSTART() {
    std::vector<std::string> FOUND;
    const std::string& FOLDER = FUNC_RECOVERYFOLDER();
    if (FOLDER.empty() || !DirectoryExists(FOLDER)) return FOUND;
    const std::string MARK = FOLDER + STARTMARK;
    const int64_t LASTSTART = FileModifiedTime(MARK);
    const std::string PREFIX = std::string(RECOVERYKIND) + "Tab_";
    for (const std::string& NAME : ListFolder(FOLDER))
        if (NAME.rfind(PREFIX, 0) == 0 && FileModifiedTime(FOLDER + NAME) > LASTSTART) FOUND.push_back(NAME);
    std::sort(FOUND.begin(), FOUND.end());
    // The mark is needed (and made) only once there is something to tell.
    if (!FOUND.empty()) TouchFile(MARK);
    return FOUND;
}
