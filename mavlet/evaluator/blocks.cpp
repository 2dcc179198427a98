// The block runner: statements separated by ":" run in order, with print
// statements, anchors, jumps and counted loops, in a private scope (every
// change to the symbol tables undone afterwards) or a public one.
#include <cmath>
#include <filesystem>
#include <vector>

#include "mavlet/evaluator/evaluator.h"
#include "mavlet/evaluator/plans.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

const std::string SCOPEERROR = "{`ERROR: Scope level out of range sent to block.'}";

// The whole number of a marker's text after its prefix.
int64_t FUNC_MARKERNUMBER(const std::string& T, size_t PREFIX) {
    const long double V = ParseNumber(T.substr(PREFIX));
    if (!(std::fabs(V) < 1e15L)) return -1;
    return int64_t(std::nearbyint(V));
}

// A loop count: the value through single precision, rounded to the nearest
// integer (ties to even), of which the low 16 bits remain as a signed value.
int16_t FUNC_LOOPCOUNT(const std::string& VALUE) {
    const float F = float(ParseNumber(VALUE));
    if (!std::isfinite(F)) return 0;
    const double LOW = std::fmod(std::nearbyint(double(F)), 65536.0);
    return int16_t(uint16_t(int64_t(LOW) & 0xFFFF));
}

// The text of a file block: its lines trimmed of blanks and joined, then
// freed of whitespace outside quotes. A file that cannot be opened (the
// platform reports it) reads as the empty block; a file longer than the
// length budget stops the evaluation unread.
std::string FUNC_READFILEBLOCK(const std::string& PATH) {
    std::string BLOCK;
    std::error_code ERROR;
    const uintmax_t SIZE = std::filesystem::file_size(PATH, ERROR);
    if (!ERROR && !FUNC_MAVLETFITS(SIZE)) return BLOCK;
    if (!OpenTextInput(PATH)) return BLOCK;
    while (!AtEndOfFile()) {
        const std::string LINE = ReadTextLine();
        const size_t FIRST = LINE.find_first_not_of(' ');
        if (FIRST != std::string::npos) BLOCK.append(LINE, FIRST, LINE.find_last_not_of(' ') - FIRST + 1);
        if (!FUNC_MAVLETFITS(BLOCK.size())) break;
    }
    CloseFile();
    return FUNC_MANAGEWHITESPACE(BLOCK);
}

// The statements of a block, 1..n; element 0 is the empty statement before
// the first one.
std::vector<std::string> FUNC_SPLITSTATEMENTS(const std::string& BLOCK) {
    const std::string WRAPPED = "(" + BLOCK + ")";
    std::vector<std::string> STATEMENTS(1);
    if (FUNC_COUNTELEMENTS(WRAPPED, ":") == 1) {
        STATEMENTS.push_back(BLOCK);
    } else {
        for (std::string& S : FUNC_SPLITELEMENTS(WRAPPED, ":")) STATEMENTS.push_back(std::move(S));
    }
    return STATEMENTS;
}

// What a statement does, told by the prefix it starts with.
enum class STATEMENTKIND { EVALUATE, DO, LOOP, GOTO, IF, ANCHOR };

struct KINDPREFIX {
    const char* PREFIX;
    STATEMENTKIND KIND;
};

const KINDPREFIX KINDPREFIXES[] = {{"_do", STATEMENTKIND::DO},
                                   {"_loop", STATEMENTKIND::LOOP},
                                   {"goto_", STATEMENTKIND::GOTO},
                                   {"if_", STATEMENTKIND::IF},
                                   {"anchor_", STATEMENTKIND::ANCHOR}};

struct ANCHOR {
    std::string LABEL;
    int64_t INDEX;
};

// Runs the statements 1..n and returns what the print statements gave.
std::string FUNC_RUNSTATEMENTS(std::vector<std::string>& ST) {
    const int64_t N = int64_t(ST.size()) - 1;
    std::vector<int64_t> LOOPSTART(size_t(N + 2), 0);
    std::vector<int16_t> LOOPCOUNT(size_t(N + 2), 0);
    std::vector<char> PRINTS(size_t(N + 2), 0);
    std::vector<ANCHOR> ANCHORS;

    // Pair "do" and "loop", innermost first: the last unpaired "do" takes the
    // first unpaired "loop" after it.
    int64_t LOOPS = 0;
    for (int64_t K = N; K > 1;) {
        int64_t DO = 0;
        for (int64_t J = N; J >= 1; J--)
            if (ST[size_t(J)] == "do") {
                DO = J;
                break;
            }
        if (DO == 0) break;
        K = DO;
        LOOPS++;
        ST[size_t(K)] = "_do " + std::to_string(LOOPS);
        LOOPSTART[size_t(LOOPS)] = K;
        for (int64_t J = K; J <= N; J++)
            if (ST[size_t(J)] == "loop") {
                ST[size_t(J)] = "_loop " + std::to_string(LOOPS);
                break;
            }
    }

    // Print flags and anchors; every anchor label is evaluated once, now.
    for (int64_t K = 1; K <= N && !FUNC_MAVLETSTOPPED(); K++) {
        std::string& T = ST[size_t(K)];
        const bool ISANCHOR = T.starts_with("anchor_");
        if (T.starts_with("print_")) {
            PRINTS[size_t(K)] = 1;
            T.erase(0, 6);
        }
        if (ISANCHOR) ANCHORS.push_back({FUNC_INTERNALEVAL(T.substr(7)), K});
    }

    // What each statement is, read once: the statements do not change
    // while they run.
    std::vector<STATEMENTKIND> KIND(size_t(N + 1), STATEMENTKIND::EVALUATE);
    std::vector<int64_t> MARKER(size_t(N + 1), 0);
    std::vector<STATEMENTPLAN> PLANS(size_t(N + 1));
    for (int64_t K = 1; K <= N; K++) {
        const std::string& T = ST[size_t(K)];
        for (const KINDPREFIX& P : KINDPREFIXES)
            if (T.starts_with(P.PREFIX)) {
                KIND[size_t(K)] = P.KIND;
                break;
            }
        if (KIND[size_t(K)] == STATEMENTKIND::DO) MARKER[size_t(K)] = FUNC_MARKERNUMBER(T, 3);
        if (KIND[size_t(K)] == STATEMENTKIND::LOOP) MARKER[size_t(K)] = FUNC_MARKERNUMBER(T, 5);
        if (KIND[size_t(K)] == STATEMENTKIND::EVALUATE) PLANS[size_t(K)] = FUNC_PLANSTATEMENT(T);
    }

    // Loops whose bodies may take whole passes thousands at once (see
    // FUNC_RUNWHOLEPASSES), told by the statement that closes them: whether
    // the body has the shape (-1 not yet known), and after a try that took
    // none, how many passes the next try waits (ever longer, so that a loop
    // on other values loses no time).
    std::vector<signed char> WHOLESHAPE(size_t(N + 1), -1);
    std::vector<uint32_t> WHOLEWAIT(size_t(N + 1), 0), WHOLEPAUSE(size_t(N + 1), 0);
    auto FUNC_WHOLESHAPED = [&](int64_t FIRST, int64_t LAST) {
        for (int64_t K = FIRST; K <= LAST; K++)
            if (KIND[size_t(K)] != STATEMENTKIND::EVALUATE || PRINTS[size_t(K)] != 0) return false;
        return FUNC_WHOLEBODY(&PLANS[size_t(FIRST)], size_t(LAST - FIRST + 1));
    };

    std::string RESULT;
    int64_t PC = 0;
    while (PC < N && !FUNC_MAVLETTICK()) {
        PC++;
        const std::string& M = ST[size_t(PC)];
        const int64_t LOOP = MARKER[size_t(PC)];
        switch (KIND[size_t(PC)]) {
            case STATEMENTKIND::DO: {
                const int16_t COUNT = FUNC_LOOPCOUNT(FUNC_INTERNALEVAL(ST[size_t(PC - 1)]));
                if (LOOP >= 0 && LOOP <= N + 1) LOOPCOUNT[size_t(LOOP)] = COUNT;
                break;
            }
            case STATEMENTKIND::LOOP:
                if (LOOP >= 0 && LOOP <= N + 1 && LOOPCOUNT[size_t(LOOP)] > 1) {
                    LOOPCOUNT[size_t(LOOP)]--;
                    const int64_t START = LOOPSTART[size_t(LOOP)];
                    // Passes of the body START + 1 .. PC - 1, each with this
                    // statement jumping back, while more than one is left.
                    const size_t S = size_t(PC);
                    if (MAVLETSHORTCUTS && LOOPCOUNT[size_t(LOOP)] > 1 && START < PC - 1) {
                        if (WHOLESHAPE[S] < 0) WHOLESHAPE[S] = FUNC_WHOLESHAPED(START + 1, PC - 1) ? 1 : 0;
                        if (WHOLESHAPE[S] == 1 && WHOLEWAIT[S] > 0) {
                            WHOLEWAIT[S]--;
                        } else if (WHOLESHAPE[S] == 1) {
                            const int64_t DONE = FUNC_RUNWHOLEPASSES(&PLANS[size_t(START + 1)], size_t(PC - 1 - START),
                                                                     LOOPCOUNT[size_t(LOOP)] - 1);
                            LOOPCOUNT[size_t(LOOP)] = int16_t(LOOPCOUNT[size_t(LOOP)] - DONE);
                            WHOLEPAUSE[S] = DONE > 0 ? 0 : std::min<uint32_t>(2 * WHOLEPAUSE[S] + 1, 1024);
                            WHOLEWAIT[S] = WHOLEPAUSE[S];
                        }
                    }
                    PC = START;
                }
                break;
            case STATEMENTKIND::GOTO: {
                const std::string LABEL = FUNC_INTERNALEVAL(M.substr(5));
                for (const ANCHOR& A : ANCHORS)
                    if (A.LABEL == LABEL) PC = A.INDEX;
                break;
            }
            case STATEMENTKIND::IF: {
                const std::string C = M.substr(3);
                const int64_t AT = FUNC_SCANFOROPERATOR(C, "@");
                const std::string LABEL = FUNC_INTERNALEVAL(AT == -1 ? C : C.substr(size_t(AT)));
                const std::string CONDITION = AT == -1 ? std::string() : FUNC_INTERNALEVAL(C.substr(0, size_t(AT - 1)));
                if (ParseNumber(CONDITION) == 1.0L) {
                    for (const ANCHOR& A : ANCHORS)
                        if (A.LABEL == LABEL) {
                            PC = A.INDEX;
                            break;
                        }
                }
                break;
            }
            case STATEMENTKIND::ANCHOR:
                break;
            case STATEMENTKIND::EVALUATE: {
                std::string VALUE;
                const std::string* SHARED = nullptr;
                if (!FUNC_RUNPLAN(PLANS[size_t(PC)], VALUE, PRINTS[size_t(PC)] == 1) &&
                    !FUNC_RUNREFERENCE(M, VALUE, SHARED))
                    VALUE = FUNC_INTERNALEVAL(M);
                const std::string& V = SHARED ? *SHARED : VALUE;
                if (PRINTS[size_t(PC)] == 1 && FUNC_MAVLETFITS(RESULT.size() + V.size())) RESULT += V;
                break;
            }
        }
    }
    return RESULT;
}

}  // namespace

std::string FUNC_SUBEXECUTE(const std::string& TEXT, const std::string& KIND, const std::string& SCOPE) {
    const MAVLETEVALUATION EVALUATION;
    if (!EVALUATION.OK) return EVALUATION.ANSWER(std::string());
    const bool PRIVATE = SCOPE != "_public";
    const int16_t FUNCTIONSIZE = FUNCTIONLISTSIZE, VARIABLESIZE = VARIABLELISTSIZE;
    int32_t LEVEL = 0;

    // Scope entry: the tables saved at the next level. Past the last level
    // a block with anything to save does not run.
    if (PRIVATE) {
        LEVEL = SCOPELEVEL + 1;
        if (LEVEL > MAVLETSCOPELEVELS && (FUNCTIONSIZE > 0 || VARIABLESIZE > 0)) {
            RaiseError(9, "Subscript out of range");
            return SCOPEERROR;
        }
        SCOPELEVEL = int16_t(LEVEL);
        if (LEVEL <= MAVLETSCOPELEVELS) {
            for (int32_t K = 1; K <= FUNCTIONSIZE; K++)
                for (int C = 1; C <= 2; C++) FUNCTIONLISTSCOPE[K][C][LEVEL] = FUNCTIONLIST[K][C];
            for (int32_t K = 1; K <= VARIABLESIZE; K++)
                for (int C = 1; C <= 2; C++) VARIABLELISTSCOPE[K][C][LEVEL] = VARIABLELIST[K][C];
        }
    }

    std::string RESULT;
    if (KIND == "file") {
        if (FUNC_MAVLETENTERFILE()) {
            std::vector<std::string> STATEMENTS =
                FUNC_SPLITSTATEMENTS(FUNC_READFILEBLOCK(FUNC_REMOVEWRAPPING(TEXT, "`'")));
            RESULT = FUNC_RUNSTATEMENTS(STATEMENTS);
        }
        SUB_MAVLETLEAVEFILE();
    } else {
        std::vector<std::string> STATEMENTS = FUNC_SPLITSTATEMENTS(TEXT);
        RESULT = FUNC_RUNSTATEMENTS(STATEMENTS);
    }

    // Scope exit: the saved rows back, up to the sizes the tables have now,
    // then the sizes from before the block.
    if (PRIVATE) {
        if (LEVEL <= MAVLETSCOPELEVELS) {
            for (int32_t K = 1; K <= FUNCTIONLISTSIZE; K++)
                for (int C = 1; C <= 2; C++) FUNCTIONLIST[K][C] = FUNCTIONLISTSCOPE[K][C][LEVEL];
            for (int32_t K = 1; K <= VARIABLELISTSIZE; K++)
                for (int C = 1; C <= 2; C++) VARIABLELIST[K][C] = VARIABLELISTSCOPE[K][C][LEVEL];
        }
        SCOPELEVEL = int16_t(SCOPELEVEL - 1);
        FUNCTIONLISTSIZE = FUNCTIONSIZE;
        VARIABLELISTSIZE = VARIABLESIZE;
    }
    return EVALUATION.ANSWER(std::move(RESULT));
}
