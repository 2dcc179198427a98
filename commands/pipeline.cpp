// The command pipeline: the stage driver, command batches, the evaluate and
// interpolation markers and "/batch" files.
#include <string>

#include "commands/commands.h"
#include "core/chain.h"
#include "core/core.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The stages in pipeline order.
std::string (*const STAGES[])(const std::string&) = {
    FUNC_EVALHYBRID,  FUNC_EVALDIFF,  FUNC_EVALPROMPTS, FUNC_EVALFILEIO,    FUNC_EVALFTBGWDW,
    FUNC_EVALTCPIP,   FUNC_EVALCONS,  FUNC_EVALSCHWRPTAB, FUNC_EVALEFFECTS, FUNC_EVALCOLOR};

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

bool StartsWith(const std::string& TEXT, const char* PREFIX) { return TEXT.rfind(PREFIX, 0) == 0; }

// The batch marker: the lines of B after "###" run one by one, each through
// the whole pipeline with its own output. The text after the last CR is the
// batch's last command and is left in B for the rest of the pipeline. This
// loop gives the lines the order, outputs and last-line handling that a
// nested call per line would, without one stack level per line: each step
// sees "###" and the remainder as a fresh command text, which loses one
// trailing CR.
// A batch is long work: Esc stops it before its next line.
void SUB_RUNBATCH(std::string& B) {
    const WORKSCOPE WORK("Running batch");
    size_t FIRST = 3, END = B.size();
    for (;;) {
        const size_t BREAK = B.find('\r', FIRST);
        if (BREAK == std::string::npos || BREAK >= END) break;
        SUB_EVALGENERAL(B.substr(FIRST, BREAK - FIRST + 1));
        if (EVALSTOPPED || FUNC_WORKPULSE()) {
            B.clear();
            return;
        }
        FIRST = BREAK + 1;
        if (END > FIRST && B[END - 1] == '\r') END--;
    }
    B = B.substr(FIRST, END - FIRST);
}

// The interpolation marker: each "#(" ... ")#" stretch, first "#(" and
// first ")#" from the start of the text, is replaced by the value of the
// text between them while the "#(" stands before the ")#".
std::string FUNC_INTERPOLATE(std::string B) {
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

}  // namespace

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
    for (auto STAGE : STAGES) COMMAND = STAGE(COMMAND);
    if (COMMAND.empty() || EVALSTOPPED) return;
    SUB_INSERTOUTPUT(CR + COMMAND + CR);
}

std::string FUNC_EVALHYBRID(const std::string& TEXT) {
    std::string B = TEXT;
    if (StartsWith(B, "###")) SUB_RUNBATCH(B);
    if (StartsWith(B, "#/")) B = FUNC_WATCHEDEVAL(FUNC_COMMANDARGUMENT(B, 2));
    if (StartsWith(B, "##/")) B = FUNC_INTERPOLATE(B.substr(3));
    if (StartsWith(B, "/batch")) {
        const std::string NAME = FUNC_COMMANDARGUMENT(B, 6);
        if (FileExists(NAME)) {
            const WORKSCOPE WORK("Running batch " + NAME);
            // The bound holds for the file as it is opened: a name that
            // another file takes after a look at its size gains nothing.
            const std::string BATCH = FUNC_INPUTFILETOSTRING(NAME, OUTPUTBOUND);
            if (FILEREADERROR == FILETOOLARGE)
                STATUSMESSAGE = OUTPUTTOOLARGE;
            else
                SUB_EVALGENERAL(BATCH);
        } else {
            STATUSMESSAGE = "File not found";
        }
        ID1 = ID2;
        B.clear();
    }
    return B;
}
