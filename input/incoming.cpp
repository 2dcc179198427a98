// Texts coming into a tab, in the form of the tab's file: typed characters,
// the clipboard and files go into a tab that holds a UTF-8 file as its
// bytes as UTF-8 bytes; another program's characters that code page 437
// lacks get stand-ins elsewhere, and the status says so.
#include <string>

#include "core/filetext.h"
#include "core/tabs.h"
#include "input/input.h"
#include "platform/platform.h"
#include "platform/textcode.h"

namespace {

// The program's own clipboard text holds UTF-8 bytes: it was copied from a
// tab that holds a UTF-8 file as bytes.
bool CLIPBOARDHOLDSUTF8 = false;

}  // namespace

const FILEFORM& FUNC_ACTIVEFORM() {
    static const FILEFORM NEWFORM = FUNC_NEWFILEFORM();
    const auto AT = TABFILES.find(TABACTIVE);
    return AT == TABFILES.end() ? NEWFORM : AT->second.FORM;
}

std::string FUNC_TYPEDFORTAB(char C) { return FUNC_TEXTFORFORM(std::string(1, C), false, FUNC_ACTIVEFORM()); }

std::string FUNC_CLIPBOARDFORTAB(std::string& NOTE) {
    bool FOREIGN = false;
    const std::string TEXT = GetClipboardRaw(FOREIGN);
    NOTE.clear();
    if (!FOREIGN) return FUNC_TEXTFORFORM(TEXT, CLIPBOARDHOLDSUTF8, FUNC_ACTIVEFORM());
    STANDINS MET;
    std::string IN = FUNC_UTF8FORFORM(TEXT, FUNC_ACTIVEFORM(), MET);
    NOTE = FUNC_STANDINNOTE(MET, "pasted");
    return IN;
}

void SUB_COPYTOCLIPBOARD(const std::string& TEXT) {
    SetClipboardText(TEXT);
    CLIPBOARDHOLDSUTF8 = FUNC_ACTIVEFORM().UTF8KEPT;
}

std::string FUNC_FILETEXTFORTAB(const std::string& TEXT, const FILEFORM& READFORM) {
    return FUNC_TEXTFORFORM(TEXT, READFORM.UTF8KEPT, FUNC_ACTIVEFORM());
}
