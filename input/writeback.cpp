// Writing a tab back to its file: the text in the file's own form (line
// ends, UTF-8 or code page 437 bytes), written whole or not at all, and
// refused when it could not give the user's file back as it was.
#include "platform/writeback.h"

#include <string>

#include "core/chain.h"
#include "core/journal.h"
#include "core/fileread.h"
#include "core/filetext.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

void SUB_REFUSE(const std::string& WHY) { STATUSMESSAGE = "Not written: " + WHY; }

// The whole text without the cells A .. B (the command being evaluated);
// the whole text when they are no forward stretch of text cells. A command
// alone on its line takes the line out whole, its line end with it. LASTLINE
// tells whether that line was the text's last (only the empty tab's blank,
// when CLOSINGBLANK, after it).
std::string FUNC_TEXTWITHOUT(int32_t A, int32_t B, bool CLOSINGBLANK, bool& LASTLINE) {
    LASTLINE = false;
    if (!FUNC_TEXTCELL(A) || !FUNC_TEXTCELL(B) || (A != B && !FUNC_CELLAFTER(A, B))) return FUNC_WHOLETEXT();
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    const int32_t LAST = FUNC_PREVCELL(EOC);
    const auto LINEEND = [](int32_t K) { return FUNC_CELLCONTENT(K) == CR[0]; };
    if (A == FIRST || LINEEND(FUNC_PREVCELL(A))) {
        // Selected by hand without its line end, the command takes it along.
        if (B != LAST && !LINEEND(B) && LINEEND(FUNC_NEXTCELL(B))) B = FUNC_NEXTCELL(B);
        LASTLINE = B == LAST || (CLOSINGBLANK && FUNC_NEXTCELL(B) == LAST && FUNC_CELLCONTENT(LAST) == ' ');
    }
    std::string TEXT;
    if (A != FIRST) TEXT = FUNC_PROJECTION(FIRST, FUNC_PREVCELL(A));
    if (B != LAST) TEXT += FUNC_PROJECTION(FUNC_NEXTCELL(B), LAST);
    return TEXT;
}

}  // namespace

std::string FUNC_SHORTNAME(const std::string& NAME) {
    const size_t SLASH = NAME.find_last_of('/');
    return SLASH == std::string::npos || SLASH + 1 == NAME.size() ? NAME : NAME.substr(SLASH + 1);
}

void SUB_TAKETABFILE(int32_t TAB, const std::string& NAME, const FILETEXT& READ, bool CLOSINGBLANK, bool STEP) {
    // The text before the step goes with the file the tab had before.
    if (TAB == TABACTIVE && STEP) SUB_HISTORYFILEHELD();
    TABFILE& F = TABFILES[TAB];
    F = TABFILE{};
    F.PATH = FUNC_USERFILEPATH(NAME);
    F.NAME = NAME;
    F.FORM = READ.FORM;
    F.STAMP = READ.STAMP;
    F.CLOSINGBLANK = CLOSINGBLANK;
    F.MARK = FUNC_NEWTABFILEMARK();
    SUB_DISKNOTETOFILE(TAB);
    if (TAB == TABACTIVE && (!STEP || UNDOTOGGLE != 1)) SUB_HISTORYFILEHELD();
}

bool FUNC_TABTAKESFILE() {
    return TABFILES.find(TABACTIVE) == TABFILES.end() && FUNC_TEXTLENGTH() == 1 && FUNC_WHOLETEXT() == " ";
}

std::string FUNC_TABFILENOTE(int32_t TAB) {
    const auto AT = TABFILES.find(TAB);
    return AT == TABFILES.end() ? std::string() : ": " + FUNC_SHORTNAME(AT->second.NAME);
}

void SUB_WRITETAB(const std::string& GIVEN, bool FORCE, bool COMMAND) {
    // A write-back is long work with the disk: the session goes there first.
    SUB_JOURNALDURABLE(true);
    const auto AT = TABFILES.find(TABACTIVE);
    const TABFILE* OWN = AT == TABFILES.end() ? nullptr : &AT->second;
    const std::string NAME = GIVEN.empty() && OWN ? OWN->NAME : GIVEN;
    if (NAME.empty()) {
        SUB_REFUSE("the tab has no file; /write FILE names one");
        return;
    }
    // The tab's own file stays where it was found, wherever "[]cd" moved
    // the user's folder since.
    const std::string PATH = GIVEN.empty() && OWN ? OWN->PATH : FUNC_USERFILEPATH(NAME);
    const bool SAME = OWN && OWN->PATH == PATH;
    const FILEFORM FORM = SAME ? OWN->FORM : FUNC_NEWFILEFORM();
    if (SAME) {
        const std::string REFUSAL = FUNC_WRITEREFUSAL(FORM);
        if (!REFUSAL.empty()) {
            SUB_REFUSE(REFUSAL + "; F6 saves a copy");
            return;
        }
    }
    // The blank an empty tab is made of is not the file's.
    const bool CLOSINGBLANK = OWN ? OWN->CLOSINGBLANK : true;
    const std::string SHOWN = FUNC_WHOLETEXT();
    // A command's own line (selected and evaluated) is no part of the file.
    bool LASTLINE = false;
    std::string TEXT = COMMAND ? FUNC_TEXTWITHOUT(ID1, ID2, CLOSINGBLANK, LASTLINE) : SHOWN;
    if (CLOSINGBLANK && !TEXT.empty() && TEXT.back() == ' ') TEXT.pop_back();
    // A command on a new last line: the line end typed to open that line is
    // no part of the file, whose end stays as it was.
    if (SAME && LASTLINE && FUNC_ENDINGCRS(TEXT) > FORM.LASTENDS) TEXT.pop_back();
    // What came into a UTF-8 file kept as bytes must be UTF-8 too.
    if (const std::string WRONG = FUNC_TEXTREFUSAL(TEXT, FORM); !WRONG.empty()) {
        SUB_REFUSE(WRONG + "; F6 saves a copy");
        return;
    }
    const std::string BYTES = FUNC_TEXTTOFILEBYTES(TEXT, FORM);
    // The file there is looked at as it is written: the one read (or none),
    // none for a new name, anything with "!".
    const WRITECHECK CHECK = FORCE ? WRITECHECK::NONE : SAME ? WRITECHECK::SAME : WRITECHECK::ABSENT;
    const WRITEBACK DONE = ReplaceFileWhole(PATH, BYTES, SAME ? OWN->STAMP : FILESTAMP{}, CHECK);
    if (DONE.OUTCOME != WRITTEN::YES) {
        SUB_REFUSE(DONE.OUTCOME == WRITTEN::CHANGED  ? "changed on disk since it was opened; /write! replaces it"
                   : DONE.OUTCOME == WRITTEN::EXISTS ? NAME + " exists; /write! " + NAME + " replaces it"
                                                     : DONE.WHY);
        return;
    }
    TABFILE& F = TABFILES[TABACTIVE];
    // A tab without a file names one: every state of its history goes
    // with it.
    if (F.MARK == 0) {
        F.MARK = FUNC_NEWTABFILEMARK();
        SUB_HISTORYFILEREPLACED(0, F.MARK);
    }
    F.PATH = PATH;
    F.NAME = NAME;
    F.FORM = FUNC_WRITTENFORM(FORM, TEXT, int64_t(BYTES.size()));
    F.STAMP = DONE.STAMP;
    F.CLOSINGBLANK = CLOSINGBLANK;
    SUB_NOTETABSAVED(TABACTIVE, SHOWN);
    STATUSMESSAGE = "Written " + FUNC_SHORTNAME(NAME) + " (" + FUNC_FILEFORMNAME(F.FORM) + ", " +
                    FormatNumberGrouped(int64_t(BYTES.size())) + " bytes)" +
                    (DONE.NOTKEPT.empty() ? "" : "; " + DONE.NOTKEPT + " not kept");
}
