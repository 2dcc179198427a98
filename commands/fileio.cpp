// File commands and the hex dump: "/path" sets the save folder, "/open"
// inserts a file's text, "/hex" a hex dump of it, "/dict" a dictionary
// entry, "/write" writes the tab back to its file. Each answers before ID2
// and leaves cursor 1 on ID2.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/chain.h"
#include "core/dictionary.h"
#include "core/fileread.h"
#include "core/filetext.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// What a look at a file's bytes tells before it is read as text.
struct FILEPROBE {
    bool READABLE = false;
    int64_t SIZE = 0;
    bool BINARY = false;  // holds a NUL byte or a byte 26 before its end
    int64_t CUT = -1;     // offset of the first byte 26 that ends the text early
};

// Looks at the file's bytes; the scan is made only for a file within BOUND.
FILEPROBE FUNC_PROBEFILE(const std::string& NAME, int64_t BOUND) {
    FILEPROBE P;
    std::ifstream IN(NAME, std::ios::binary | std::ios::ate);
    if (!IN) return P;
    P.READABLE = true;
    P.SIZE = int64_t(IN.tellg());
    if (P.SIZE < 0 || P.SIZE > BOUND) return P;
    IN.seekg(0);
    std::vector<char> BUFFER(size_t(1) << 16);
    int64_t OFFSET = 0;
    while (IN) {
        IN.read(BUFFER.data(), std::streamsize(BUFFER.size()));
        const size_t GOT = size_t(IN.gcount());
        if (GOT == 0) break;
        const char* DATA = BUFFER.data();
        if (std::memchr(DATA, 0, GOT)) P.BINARY = true;
        if (P.CUT < 0) {
            const void* MARK = std::memchr(DATA, 26, GOT);
            if (MARK) P.CUT = OFFSET + (static_cast<const char*>(MARK) - DATA);
        }
        OFFSET += int64_t(GOT);
    }
    // A byte 26 as the very last byte is the old end-of-text mark: nothing
    // is lost when the reading stops there.
    if (P.CUT >= 0 && P.CUT < OFFSET - 1)
        P.BINARY = true;
    else
        P.CUT = -1;
    return P;
}

std::string FUNC_MEGABYTES(int64_t BYTES) { return std::to_string(BYTES >> 20) + " MB"; }

// The checks shared by "/open" and "/hex": the status for the file NAME
// (at PATH) that is not read, or the empty text when it may be read.
std::string FUNC_FILEREFUSAL(const std::string& NAME, const std::string& PATH, const FILEPROBE& P, int64_t BOUND) {
    if (!FileExists(PATH)) return FUNC_NOTFOUNDMESSAGE(NAME);
    if (!P.READABLE) return "File not readable";
    if (P.SIZE > BOUND) return "File too large (over " + FUNC_MEGABYTES(BOUND) + ")";
    return std::string();
}

// True when the text outside the command being evaluated (the cells ID1 ..
// ID2) is only blanks and line ends: the tab is empty but for the command.
bool FUNC_ONLYTHECOMMAND() {
    if (!FUNC_TEXTCELL(ID1) || !FUNC_TEXTCELL(ID2) || (ID1 != ID2 && !FUNC_CELLAFTER(ID1, ID2))) return false;
    for (int32_t K = FUNC_NEXTCELL(BOC); K != EOC; K = FUNC_NEXTCELL(K)) {
        if (K == ID1)
            K = ID2;
        else if (const char C = FUNC_CELLCONTENT(K); C != ' ' && C != '\r')
            return false;
    }
    return true;
}

// "/open" in a tab without a file that holds nothing but the command: the
// file's text becomes the tab's text, in place of the command, and the file
// becomes the tab's file, as a file dropped into an empty tab does. One
// step of the history takes both back.
void SUB_OPENASTABFILE(const std::string& NAME, const FILETEXT& READ) {
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    const int32_t LAST = FUNC_PREVCELL(EOC);
    // An empty file leaves the empty tab's blank.
    const bool CLOSINGBLANK = READ.TEXT.empty();
    SUB_INSERTSTRING(CLOSINGBLANK ? std::string(" ") : READ.TEXT, FIRST);
    SUB_UNLINKRANGE(FIRST, LAST);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
    SUB_TAKETABFILE(TABACTIVE, NAME, READ, CLOSINGBLANK, true);
    SUB_NOTETABSAVED(TABACTIVE, FUNC_WHOLETEXT());
}

}  // namespace

// The save folder is a prefix of the saved files' names, taken from the
// program's folder once, now, when it is relative: an existing folder named
// without its final "/" gets it, so that saves go inside it (the status then
// names the path used).
void SUB_PATHCOMMAND(const std::string& ARGUMENT) {
    FILESAVEPATH = FUNC_RESOLVEDSAVEPATH(ARGUMENT);
    STATUSMESSAGE = "New path set";
    if (!ARGUMENT.empty() && ARGUMENT.back() != '/' && DirectoryExists(FILESAVEPATH)) {
        FILESAVEPATH += "/";
        STATUSMESSAGE = "New path set: " + FILESAVEPATH;
    }
}

void SUB_OPENCOMMAND(const std::string& ARGUMENT) {
    const std::string PATH = FUNC_USERFILEPATH(ARGUMENT);
    const FILEPROBE P = FUNC_PROBEFILE(PATH, OPENFILEBOUND);
    std::string REFUSAL = FUNC_FILEREFUSAL(ARGUMENT, PATH, P, OPENFILEBOUND);
    // A binary file would come in cut at its first byte 26, with NUL bytes
    // in the text; its bytes are what "/hex" is for.
    if (REFUSAL.empty() && P.BINARY) REFUSAL = "Binary file not opened (see /hex)";
    if (!REFUSAL.empty()) {
        STATUSMESSAGE = REFUSAL;
        return;
    }
    // UTF-8 comes in decoded when code page 437 has all its characters; the
    // status says what the text does not show as the file had it.
    // The bound holds again for the file as it is read: one swapped or grown
    // since the look above is refused as well.
    const FILETEXT READ = FUNC_READFILETEXT(PATH, OPENFILEBOUND);
    if (FILEREADERROR == FILETOOLARGE) {
        STATUSMESSAGE = "File too large (over " + FUNC_MEGABYTES(OPENFILEBOUND) + ")";
        return;
    }
    // Into a tab with a file, the text goes in the file's form.
    if (TABFILES.find(TABACTIVE) == TABFILES.end() && READ.STAMP.EXISTS && FUNC_ONLYTHECOMMAND())
        SUB_OPENASTABFILE(ARGUMENT, READ);
    else
        SUB_INSERTOUTPUT(CR + FUNC_FILETEXTFORTAB(READ.TEXT, READ.FORM) + CR + "/");
    const std::string NOTE = FUNC_LOADNOTE(READ.FORM);
    STATUSMESSAGE = NOTE.empty() ? "Open" : "Open: " + NOTE;
}

// "/write" writes the tab to its file, "/write FILE" to FILE; "/write!"
// also when the file changed on disk or FILE exists. The command's own
// line is left out of the file.
void SUB_WRITECOMMAND(const std::string& ARGUMENT) { SUB_WRITETAB(ARGUMENT, false, true); }
void SUB_WRITEFORCED(const std::string& ARGUMENT) { SUB_WRITETAB(ARGUMENT, true, true); }

void SUB_HEXCOMMAND(const std::string& ARGUMENT) {
    const std::string PATH = FUNC_USERFILEPATH(ARGUMENT);
    const FILEPROBE P = FUNC_PROBEFILE(PATH, HEXFILEBOUND);
    const std::string REFUSAL = FUNC_FILEREFUSAL(ARGUMENT, PATH, P, HEXFILEBOUND);
    if (!REFUSAL.empty()) {
        STATUSMESSAGE = REFUSAL;
        return;
    }
    SUB_INSERTOUTPUT(CR + FUNC_STRINGTOHEX(FUNC_INPUTFILETOSTRING(PATH)) + CR + "/");
    // The text reading stops at a byte 26: the dump says where it ended.
    STATUSMESSAGE = P.CUT >= 0 ? "Hex: text ends at byte 26, offset " + std::to_string(P.CUT) : "Hex";
}

void SUB_DICTCOMMAND(const std::string& ARGUMENT) {
    SUB_INSERTOUTPUT(CR + FUNC_DICTIONARYLOOKUP(ARGUMENT) + CR + "/dict ");
    STATUSMESSAGE = "Dictionary";
}

std::string FUNC_STRINGTOHEX(const std::string& TEXT) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string RESULT;
    // A full line of 16 characters takes 48 + 2 + 16 + 1 characters.
    RESULT.reserve(TEXT.size() / 16 * 67 + 67);
    char HEX[48];
    char SHOWN[16];
    size_t COUNT = 0;
    for (const char RAW : TEXT) {
        const char C = RAW == '\n' || RAW == '\r' ? '~' : RAW;
        const unsigned char CODE = static_cast<unsigned char>(C);
        HEX[3 * COUNT] = DIGITS[CODE >> 4];
        HEX[3 * COUNT + 1] = DIGITS[CODE & 15];
        HEX[3 * COUNT + 2] = ' ';
        SHOWN[COUNT] = C;
        if (++COUNT == 16) {
            RESULT.append(HEX, 48);
            RESULT += "| ";
            RESULT.append(SHOWN, 16);
            RESULT += '\r';
            COUNT = 0;
        }
    }
    RESULT.append(HEX, 3 * COUNT);
    RESULT += '|';
    RESULT.append(SHOWN, COUNT);
    RESULT += '\r';
    return RESULT;
}
