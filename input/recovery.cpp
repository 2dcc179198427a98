// Recovery: on every way out, each tab whose text changed since it was last
// loaded or saved goes to the program's save folder as a recovery file with
// the bytes that Ctrl+S would write; the next start names the files it finds
// there. A recovery file is written whole under a temporary name and then
// named, readable by the user alone; one that the save folder cannot take
// (full, read-only) goes to the user's own state folder, where the next
// start finds it too.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The chain's change count (CHAINSERIAL): a text not changed since it was
// compared is not compared again.
#include "core/chain.h"
#include "core/tabs.h"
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

// Counts the notes of texts on disk.
uint64_t NOTES = 0;

}  // namespace

void SUB_STARTRECOVERY() {
    NOTES++;
    ONDISK.clear();
    EMPTYTABTEXT = FUNC_WHOLETEXT();
}

void SUB_NOTETABSAVED(int32_t TAB, const std::string& TEXT) {
    NOTES++;
    const DISKTEXT NOTE = FUNC_DISKTEXT(TEXT);
    const auto FILE = TABFILES.find(TAB);
    if (FILE == TABFILES.end()) {
        ONDISK[TAB] = NOTE;
        return;
    }
    FILE->second.TEXTHASH = NOTE.HASH;
    FILE->second.TEXTLENGTH = int64_t(NOTE.LENGTH);
}

void SUB_DISKNOTETOFILE(int32_t TAB) {
    NOTES++;
    const auto AT = ONDISK.find(TAB);
    const auto FILE = TABFILES.find(TAB);
    if (AT == ONDISK.end() || FILE == TABFILES.end()) return;
    FILE->second.TEXTHASH = AT->second.HASH;
    FILE->second.TEXTLENGTH = int64_t(AT->second.LENGTH);
    // The tab's text without the file (a step back over the taking) is
    // the empty tab's again.
    ONDISK.erase(AT);
}

bool FUNC_TABCHANGED(int32_t TAB, const std::string& TEXT) {
    const auto FILE = TABFILES.find(TAB);
    if (FILE != TABFILES.end() && FILE->second.TEXTLENGTH >= 0)
        return FILE->second.TEXTLENGTH != int64_t(TEXT.size()) || FUNC_DISKTEXT(TEXT).HASH != FILE->second.TEXTHASH;
    const auto AT = ONDISK.find(TAB);
    if (AT == ONDISK.end()) return !TEXT.empty() && TEXT != EMPTYTABTEXT;
    const DISKTEXT NOW = FUNC_DISKTEXT(TEXT);
    return NOW.HASH != AT->second.HASH || NOW.LENGTH != AT->second.LENGTH;
}

bool FUNC_ACTIVETABCHANGED() {
    // The answer stands while the chain, the tab, its file and the notes
    // stand.
    static struct {
        bool VALID = false;
        int32_t TAB = 0;
        uint64_t CHAIN = 0, FILE = 0, NOTED = 0;
        bool CHANGED = false;
    } LAST;
    const uint64_t FILE = FUNC_ACTIVETABFILEMARK();
    if (LAST.VALID && LAST.TAB == TABACTIVE && LAST.CHAIN == CHAINSERIAL && LAST.FILE == FILE && LAST.NOTED == NOTES)
        return LAST.CHANGED;
    const auto OWN = TABFILES.find(TABACTIVE);
    // A length that differs says it without reading the text.
    const bool LONGER =
        OWN != TABFILES.end() && OWN->second.TEXTLENGTH >= 0 && OWN->second.TEXTLENGTH != int64_t(FUNC_TEXTLENGTH());
    const bool CHANGED = LONGER || FUNC_TABCHANGED(TABACTIVE, FUNC_WHOLETEXT());
    LAST = {true, TABACTIVE, CHAINSERIAL, FILE, NOTES, CHANGED};
    return CHANGED;
}

namespace {

// Writes a tab's recovery file into FOLDER, under a name no file has; false
// when the folder cannot take it.
bool FUNC_WRITERECOVERYFILE(const std::string& TEXT, int32_t TAB, const std::string& FOLDER) {
    if (FOLDER.empty() || (!DirectoryExists(FOLDER) && !MakeDirectory(FOLDER))) return false;
    static const std::string LINEEND = "\r\n";
    // A name taken meanwhile (another copy of the program, a planted file
    // or link) leads to the next one.
    const std::string FIRST = FUNC_SAVEFILENAME(RECOVERYKIND, TAB, FOLDER);
    const std::string STEM = FIRST.substr(0, FIRST.size() - 4);  // without ".txt"
    for (int32_t ATTEMPT = 1; ATTEMPT <= 100; ATTEMPT++) {
        ClearFileError();
        const std::string NAME = ATTEMPT == 1 ? FIRST : STEM + "-" + std::to_string(ATTEMPT) + ".txt";
        if (WritePrivateFile(NAME, {TEXT, LINEEND})) return true;
        if (GetFileErrorText() != "File exists") return false;
    }
    return false;
}

// The recovery files of FOLDER written since its last start mark, with
// PREFIX before each name; the mark is made when there are any.
void SUB_FINDRECOVERED(const std::string& FOLDER, const std::string& PREFIX, std::vector<std::string>& FOUND) {
    if (FOLDER.empty() || !DirectoryExists(FOLDER)) return;
    const std::string MARK = FOLDER + STARTMARK;
    const int64_t LASTSTART = FileModifiedTime(MARK);
    const std::string KIND = std::string(RECOVERYKIND) + "Tab_";
    std::vector<std::string> HERE;
    for (const std::string& NAME : ListFolder(FOLDER))
        if (NAME.starts_with(KIND) && FileModifiedTime(FOLDER + NAME) > LASTSTART) HERE.push_back(PREFIX + NAME);
    std::sort(HERE.begin(), HERE.end());
    // The mark is needed (and made) only once there is something to tell.
    if (!HERE.empty()) TouchFile(MARK);
    FOUND.insert(FOUND.end(), HERE.begin(), HERE.end());
}

}  // namespace

void SUB_WRITERECOVERYFILE(const std::string& TEXT, int32_t TAB) {
    if (FUNC_WRITERECOVERYFILE(TEXT, TAB, FUNC_RECOVERYFOLDER())) return;
    FUNC_WRITERECOVERYFILE(TEXT, TAB, GetPrivateStateFolder(true));
}

void SUB_WRITERECOVERY() {
    const int32_t LAST = std::min<int32_t>(TABEXTENDEDTOTAL, int32_t(TABCONTENT.size()) - 1);
    for (int32_t TAB = 1; TAB <= std::max(LAST, TABACTIVE); ++TAB) {
        const bool ACTIVE = TAB == TABACTIVE;
        if (!ACTIVE && (TAB > LAST || TABCONTENT[size_t(TAB)].empty()) && ONDISK.find(TAB) == ONDISK.end()) continue;
        const std::string TEXT = ACTIVE ? FUNC_WHOLETEXT() : TAB <= LAST ? TABCONTENT[size_t(TAB)] : std::string();
        if (FUNC_TABCHANGED(TAB, TEXT)) SUB_WRITERECOVERYFILE(TEXT, TAB);
    }
}

const std::string& FUNC_RECOVERYFOLDER() { return PROGRAMSAVEPATH.empty() ? FILESAVEPATH : PROGRAMSAVEPATH; }

std::vector<std::string> FUNC_RECOVEREDSINCELASTSTART() {
    std::vector<std::string> FOUND;
    SUB_FINDRECOVERED(FUNC_RECOVERYFOLDER(), "", FOUND);
    // Those the save folder could not take are named with their folder.
    const std::string OWN = GetPrivateStateFolder(false);
    if (OWN != FUNC_RECOVERYFOLDER()) SUB_FINDRECOVERED(OWN, OWN, FOUND);
    return FOUND;
}
