// The command pipeline: the matcher that walks the command table, command
// batches, the evaluate and interpolation markers and "/batch" files.
#include <string>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/chain.h"
#include "core/fileread.h"
#include "core/view.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// Nesting of SUB_EVALGENERAL: a batch adds one level for the line it runs,
// a "/batch" file one level for its text. Files that name themselves or
// each other would nest without end; past the bound the whole evaluation
// stops. The outermost level is the command the user started: all its
// evaluations share one time budget.
int32_t EVALDEPTH = 0;
bool EVALSTOPPED = false;

struct NESTING {
    NESTING() {
        if (EVALDEPTH++ == 0) SUB_MAVLETBEGINCOMMAND();
    }
    ~NESTING() {
        if (--EVALDEPTH > 0) return;
        EVALSTOPPED = false;
        SUB_MAVLETENDCOMMAND();
    }
};

// A value that keeps producing "#(" ... ")#" would be expanded for ever;
// the expansion stops after this many passes.
constexpr int32_t INTERPOLATIONPASSES = 10000;

// The argument of TEXT for a row of the table.
std::string FUNC_ROWARGUMENT(const std::string& TEXT, const COMMAND& ROW) {
    const size_t LENGTH = ROW.WORD.size();
    if (ROW.FLAGS & ARGUMENTASIS) return TEXT.substr(LENGTH);
    if (ROW.FLAGS & ARGUMENTAFTERONE) return TEXT.size() > LENGTH + 1 ? TEXT.substr(LENGTH + 1) : std::string();
    return FUNC_COMMANDARGUMENT(TEXT, LENGTH);
}

// The matcher: the rows of the stages FIRST to LAST tried in table order on
// TEXT. The first row whose word begins the text runs its command and the
// text is consumed (""); a marker's row rewrites the text, and the rows
// after it are tried on what it gives. The text as it then stands when no
// row took it.
std::string FUNC_RUNCOMMANDTABLE(std::string TEXT, COMMANDSTAGE FIRST, COMMANDSTAGE LAST) {
    for (const COMMAND& ROW : FUNC_COMMANDTABLE()) {
        if (ROW.STAGE < FIRST || ROW.STAGE > LAST || !TEXT.starts_with(ROW.WORD)) continue;
        const std::string ARGUMENT = FUNC_ROWARGUMENT(TEXT, ROW);
        if (ROW.REWRITE != nullptr) {
            TEXT = ROW.REWRITE(ARGUMENT);
            continue;
        }
        if (ROW.RUN != nullptr)
            ROW.RUN(ARGUMENT);
        else
            ROW.RUNNUMBER(ROW.NUMBER, ARGUMENT);
        if (ROW.STATUS != nullptr) STATUSMESSAGE = ROW.STATUS;
        if (!(ROW.FLAGS & CURSORSSTAY)) ID1 = ID2;
        return std::string();
    }
    return TEXT;
}

std::string FUNC_RUNSTAGE(COMMANDSTAGE STAGE, const std::string& TEXT) {
    return FUNC_RUNCOMMANDTABLE(TEXT, STAGE, STAGE);
}

}  // namespace

// The batch marker: the lines of B (the text after "###") run one by one,
// each through the whole pipeline with its own output. The text after the
// last CR is the batch's last command and is what the rest of the pipeline
// sees. This loop gives the lines the order, outputs and last-line handling
// that a nested call per line would, without one stack level per line: each
// step sees "###" and the remainder as a fresh command text, which loses
// one trailing CR.
// A batch is long work: Esc stops it before its next line.
std::string FUNC_BATCHMARKER(const std::string& B) {
    const WORKSCOPE WORK("Running batch");
    size_t FIRST = 0, END = B.size();
    for (;;) {
        const size_t BREAK = B.find('\r', FIRST);
        if (BREAK == std::string::npos || BREAK >= END) break;
        SUB_EVALGENERAL(B.substr(FIRST, BREAK - FIRST + 1));
        if (EVALSTOPPED || FUNC_WORKPULSE()) return std::string();
        FIRST = BREAK + 1;
        if (END > FIRST && B[END - 1] == '\r') END--;
    }
    return B.substr(FIRST, END - FIRST);
}

// The evaluate marker: the command is the value of its argument.
std::string FUNC_EVALMARKER(const std::string& ARGUMENT) { return FUNC_WATCHEDEVAL(ARGUMENT); }

// The interpolation marker: each "#(" ... ")#" stretch of the text after
// "##/", first "#(" and first ")#" from the start of the text, is replaced by
// the value of the text between them while the "#(" stands before the ")#".
std::string FUNC_INTERPOLATE(const std::string& REST) {
    std::string B = REST;
    for (int32_t PASS = 0; PASS < INTERPOLATIONPASSES; PASS++) {
        const size_t I = B.find("#("), J = B.find(")#");
        if (I == std::string::npos || J == std::string::npos || I >= J) return B;
        // After Esc the text stays as the stopped evaluation left it.
        if (FUNC_WORKSTOPPED()) return B;
        B = B.substr(0, I) + FUNC_WATCHEDEVAL(B.substr(I + 2, J - I - 2)) + B.substr(J + 2);
    }
    STATUSMESSAGE = "Interpolation stopped";
    return B;
}

// "/batch FILE": the file's text runs as one command text.
void SUB_BATCHFILECOMMAND(const std::string& NAME) {
    const std::string PATH = FUNC_USERFILEPATH(NAME);
    if (!FileExists(PATH)) {
        STATUSMESSAGE = FUNC_NOTFOUNDMESSAGE(NAME);
        return;
    }
    const WORKSCOPE WORK("Running batch " + NAME);
    // The bound holds for the file as it is opened: a name that another
    // file takes after a look at its size gains nothing.
    const std::string BATCH = FUNC_INPUTFILETOSTRING(PATH, OUTPUTBOUND);
    if (FILEREADERROR == FILETOOLARGE)
        STATUSMESSAGE = OUTPUTTOOLARGE;
    else
        SUB_EVALGENERAL(BATCH);
}

std::string FUNC_COMMANDARGUMENT(const std::string& TEXT, size_t PREFIXLENGTH) {
    const size_t FIRST = TEXT.find_first_not_of(' ', PREFIXLENGTH);
    if (FIRST == std::string::npos) return std::string();
    return TEXT.substr(FIRST, TEXT.find_last_not_of(' ') - FIRST + 1);
}

void SUB_INSERTOUTPUT(const std::string& TEXT) {
    SUB_INSERTSTRING(TEXT, ID2);
    ID1 = ID2;
}

void SUB_EVALGENERAL(const std::string& TEXT) {
    if (EVALSTOPPED) return;
    if (EVALDEPTH >= EVALNESTINGBOUND) {
        STATUSMESSAGE = "Batch nesting too deep";
        EVALSTOPPED = true;
        return;
    }
    NESTING LEVEL;
    std::string COMMAND = TEXT;
    if (!COMMAND.empty() && COMMAND.back() == '\r') COMMAND.pop_back();
    COMMAND = FUNC_RUNCOMMANDTABLE(COMMAND, COMMANDSTAGE::HYBRID, COMMANDSTAGE::COLOR);
    if (COMMAND.empty() || EVALSTOPPED) return;
    SUB_INSERTOUTPUT(CR + COMMAND + CR);
}

std::string FUNC_EVALHYBRID(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::HYBRID, TEXT); }
std::string FUNC_EVALDIFF(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::DIFF, TEXT); }
std::string FUNC_EVALPROMPTS(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::PROMPTS, TEXT); }
std::string FUNC_EVALFILEIO(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::FILEIO, TEXT); }
std::string FUNC_EVALFTBGWDW(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::FTBGWDW, TEXT); }
std::string FUNC_EVALTCPIP(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::TCPIP, TEXT); }
std::string FUNC_EVALCONS(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::CONS, TEXT); }
std::string FUNC_EVALSCHWRPTAB(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::SCHWRPTAB, TEXT); }
std::string FUNC_EVALEFFECTS(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::EFFECTS, TEXT); }
std::string FUNC_EVALCOLOR(const std::string& TEXT) { return FUNC_RUNSTAGE(COMMANDSTAGE::COLOR, TEXT); }
