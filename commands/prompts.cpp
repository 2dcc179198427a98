// The prompts: ELIZA "?", Mavlet "#=", the shell prompts "[]", "<>" and
// "><", the hash prompt "##" and the character prompt "$$". The answering
// prompts insert CR + reply + CR + their marker before cursor 2, so the
// next question can follow at once.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/chain.h"
#include "core/dictionary.h"
#include "core/fileread.h"
#include "core/view.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

void SUB_ANSWER(const std::string& REPLY, const std::string& MARKER) { SUB_INSERTOUTPUT(CR + REPLY + CR + MARKER); }

// The shell prompts' directory change: "cd " and the directory, whose text
// (blanks included) is the reply. It changes the folder that shell commands
// run in, and nothing else: the program's own folder, where its data files
// and the save folder are found, stays. A folder that cannot be entered is
// reported by the platform and inserts nothing. Returns false for any other
// argument.
bool FUNC_SHELLCD(const std::string& Q, const std::string& MARKER) {
    if (!Q.starts_with("cd ")) return false;
    const std::string D = Q.substr(3);
    if (SetCommandFolder(D)) {
        SUB_ANSWER(D, MARKER);
    } else {
        STATUSMESSAGE = "Folder not changed";
        ID1 = ID2;
    }
    return true;
}

// A text as one word of /bin/sh: in single quotes, each quote written '\''.
std::string FUNC_SHELLWORD(const std::string& TEXT) {
    std::string WORD = "'";
    for (char CH : TEXT) WORD += CH == '\'' ? std::string("'\\''") : std::string(1, CH);
    return WORD + "'";
}

// What a command that Esc stopped had printed, followed by a line
// "[stopped]"; any other reply as it is.
std::string FUNC_MARKSTOPPED(const std::string& REPLY, int32_t RESULT) {
    if (RESULT != PIPESTOPPED) return REPLY;
    const bool LINEENDS = !REPLY.empty() && (REPLY.back() == '\n' || REPLY.back() == '\r');
    return REPLY + (REPLY.empty() || LINEENDS ? "" : CR) + "[stopped]";
}

std::string PRIVATEFOLDER;

}  // namespace

void SUB_ELIZAPROMPT(const std::string& Q) { SUB_ANSWER(FUNC_ELIZA(Q), "? "); }

void SUB_EVALPROMPT(const std::string& Q) { SUB_ANSWER(FUNC_WATCHEDEVAL(Q), "#="); }

// The reply is the command's standard error when it wrote any, else its
// output; output beyond the bound inserts nothing.
void SUB_PIPEPROMPT(const std::string& Q) {
    if (FUNC_SHELLCD(Q, "[]")) return;
    int32_t RESULT = 0;
    const std::string REPLY = FUNC_SHELLTEXT(FUNC_PIPECOM_LITE(Q, &RESULT));
    if (RESULT == PIPEOVERBOUND) {
        STATUSMESSAGE = OUTPUTTOOLARGE;
        return;
    }
    SUB_ANSWER(FUNC_MARKSTOPPED(REPLY, RESULT), "[]");
}

// The command's standard output goes to a temporary file, whose text is the
// reply; "Null return" when no file was made. A file left from an earlier
// run never stands in for this one's; one larger than the bound stops the
// command and inserts nothing.
void SUB_FILEPROMPT(const std::string& Q) {
    if (FUNC_SHELLCD(Q, "<>")) return;
    const std::string& FOLDER = FUNC_PRIVATEFOLDER();
    std::string REPLY = "Null return";
    int32_t RESULT = 0;
    if (FOLDER.empty()) {
        RESULT = FUNC_WATCHEDCOMMAND(Q);
    } else {
        const std::string TMP = FOLDER + "/" + TEMPFILENAME;
        if (FileExists(TMP)) RemoveFile(TMP);
        RESULT = FUNC_WATCHEDCOMMAND(Q + " > " + FUNC_SHELLWORD(TMP), TMP);
        const bool OVER = RESULT == PIPEOVERBOUND;
        if (FileExists(TMP)) {
            if (!OVER) REPLY = FUNC_SHELLTEXT(FUNC_INPUTFILETOSTRING(TMP));
            WaitSeconds(0.1);
            RemoveFile(TMP);
        }
        if (OVER) {
            STATUSMESSAGE = OUTPUTTOOLARGE;
            return;
        }
    }
    SUB_ANSWER(FUNC_MARKSTOPPED(REPLY, RESULT), "<>");
}

void SUB_DETACHEDPROMPT(const std::string& Q) {
    StartCommand(Q);
    STATUSMESSAGE = "Command sent";
    ID1 = ID2;
}

void SUB_HASHPROMPT(const std::string& Q) { SUB_ANSWER(std::to_string(FUNC_HASHSTRING(Q, HASHPRIMETABS)), "##"); }

// The selection (or the character at cursor 1) becomes the character of
// the code; a code outside 0 to 255 changes nothing and is reported.
void SUB_CHARACTERPROMPT(const std::string& Q) {
    const long double CODE = std::nearbyint(ParseNumber(Q));
    if (!(CODE >= 0 && CODE <= 255)) {
        STATUSMESSAGE = "Character code out of range";
        return;
    }
    SUB_KEYDEL();
    SUB_INSERTSTRING(std::string(1, char(int(CODE))), ID1);
}

void SUB_REMOVEPRIVATEFOLDER() {
    if (PRIVATEFOLDER.empty()) return;
    unlink((PRIVATEFOLDER + "/" + TEMPFILENAME).c_str());
    rmdir(PRIVATEFOLDER.c_str());
    PRIVATEFOLDER.clear();
}

const std::string& FUNC_PRIVATEFOLDER() {
    // A folder that something else removed is made anew.
    if (!PRIVATEFOLDER.empty() && !DirectoryExists(PRIVATEFOLDER)) PRIVATEFOLDER.clear();
    if (PRIVATEFOLDER.empty()) {
        static const bool REMOVEDATEND = std::atexit(SUB_REMOVEPRIVATEFOLDER) == 0;
        (void)REMOVEDATEND;
        const char* BASE = std::getenv("TMPDIR");
        std::string PATTERN = std::string(BASE && *BASE ? BASE : "/tmp") + "/vorn-XXXXXX";
        if (mkdtemp(PATTERN.data())) PRIVATEFOLDER = PATTERN;
    }
    return PRIVATEFOLDER;
}
