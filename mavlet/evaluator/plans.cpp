// Statement plans (see plans.h). A pass of "let(name,value)" through the
// rewrite steps goes:
//   1. the variables are put in ("let(i,[i]+1)" becomes "let(i,+5.0+1)");
//   2. the call: its group "(i,+5.0+1)" is evaluated as a tuple, the name
//      (one step that changes nothing) and the value; the tuple once more,
//      which gives it back; then the built-in stores the value and its
//      answer takes the call's place;
//   3. steps on that answer, none when it is settled.
// The plan takes the same steps with the texts it already knows: the
// statement's shape, the group, the name and where the value stands.
//
// Most passes meet no bound and find plain numbers in the variables; such
// a pass is taken in one go. What the steps would do then is known from the
// variables' texts alone: the value they give is two plain numbers around
// an operator, which settles in one step, and the call stores it and
// answers it. Its 8 steps are counted at once, after a check that every
// bound has room for all of the pass's steps, nesting and texts; the clock
// and the user's stop are read once for the pass instead of at each nested
// evaluation (the clock moves in steps of milliseconds, a pass takes a
// fraction of a microsecond).
#include "mavlet/evaluator/plans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "mavlet/evaluator/evaluator.h"
#include "mavlet/evaluator/groupmemory.h"
#include "mavlet/primitives/scanning.h"
#include "mavlet/primitives/structure_scan.h"
#include "platform/platform.h"

bool MAVLETSHORTCUTS = true;
uint64_t PLANQUICKPASSES = 0;
uint64_t PLANWHOLEPASSES = 0;
uint64_t PLANOPENPASSES = 0;
uint64_t PLANQUIETANSWERS = 0;

namespace {

const std::string LET = "let";

// Stack that the rewrite steps of a pass use beyond the plan: a pass whose
// steps could reach the stack bound takes the steps themselves.
constexpr uint64_t PLANSTACK = 64 << 10;

// A pass in one go: its steps (the statement's first two, the arguments,
// the name, the value and its operator step, the tuple again and its name),
// how deep its evaluations nest (statement, call, arguments, one element),
// and the most variables its value may name.
constexpr uint64_t QUICKSTEPS = 8;
constexpr int32_t QUICKLEVELS = 4;
constexpr size_t QUICKNAMES = 4;

bool FUNC_NAMECHAR(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
}

// A value the plan takes: numbers and the operators on them. No character
// of it opens a group, a quote or a structure, separates elements or names
// a variable; '^', '~' and '?' (which may report an error or call a
// function) are left to the steps.
bool FUNC_VALUECHAR(char C) {
    return (C >= '0' && C <= '9') || C == '.' || C == '+' || C == '-' || C == '*' || C == '/' || C == '%' || C == '=' ||
           C == '&' || C == '|' || C == '!';
}

bool FUNC_ALL(const std::string& T, size_t FROM, size_t TO, bool (*TEST)(char)) {
    for (size_t K = FROM; K < TO; K++)
        if (!TEST(T[K])) return false;
    return true;
}

// Whether S, the statement after step 1, is "let(name,value)" with a value
// the plan takes.
bool FUNC_SHAPED(const STATEMENTPLAN& P, const std::string& S) {
    return S.size() > P.VALUEAT + 1 && S.back() == ')' && S.compare(0, P.VALUEAT, P.TEXT, 0, P.VALUEAT) == 0 &&
           FUNC_ALL(S, P.VALUEAT, S.size() - 1, FUNC_VALUECHAR);
}

// What each character is to FUNC_LONEVALUE: 1 a quote mark or bracket, 2 a
// blank, TAB, LF or CR, 4 the ",".
constexpr std::array<unsigned char, 256> LONECLASS = [] {
    std::array<unsigned char, 256> T{};
    for (const unsigned char C : std::string_view("`'()<>{}[]")) T[C] = 1;
    for (const unsigned char C : std::string_view(" \t\n\r")) T[C] = 2;
    T[static_cast<unsigned char>(',')] = 4;
    return T;
}();

// Whether T[FROM .. TO - 1], the value of "let(name,value)" (the escape
// being "\\"), stands in the call as its one last argument, as the steps
// read the call: read on its own from both depths 0, it never takes the
// bracket depth below 0 outside quotes and ends with both depths at 0, and
// it holds outside quotes no "(" (the call stays the innermost group), no
// "," at depth 0 (the call keeps two arguments) and no blank, TAB, LF or CR
// (the blanks' removal finds nothing); its last character is not the
// escape (which would take the call's ")").
bool FUNC_LONEVALUE(const std::string& T, size_t FROM, size_t TO) {
    if (TO <= FROM || T[TO - 1] == '\\') return false;
    int64_t QUOTE = 0, BRACKET = 0;
    const char* const D = T.data();
    for (size_t I = FROM; I < TO; I++) {
        const unsigned char C = static_cast<unsigned char>(D[I]);
        const unsigned char K = LONECLASS[C];
        if (K == 0 || (I > 0 && D[I - 1] == '\\')) continue;
        QUOTE += QUOTESTEP[C];
        if (QUOTE != 0) continue;
        BRACKET += BRACKETSTEP[C];
        if (BRACKET < 0 || C == '(' || K == 2 || (K == 4 && BRACKET == 0)) return false;
    }
    return QUOTE == 0 && BRACKET == 0;
}

// Whether T, from FROM on, holds "[" NAME "]" or "{" NAME "}" anywhere.
bool FUNC_MENTIONS(const std::string& T, size_t FROM, const std::string& NAME) {
    if (FUNC_FINDTEXT(T, NAME, FROM) == std::string::npos) return false;
    std::string FIND = "[" + NAME + "]";
    if (FUNC_FINDTEXT(T, FIND, FROM) != std::string::npos) return true;
    FIND.front() = '{';
    FIND.back() = '}';
    return FUNC_FINDTEXT(T, FIND, FROM) != std::string::npos;
}

// Whether T[FROM .. TO - 1] can stand as the value in "let(name,value)"
// without the steps on the call reading it otherwise than the plan does:
// alone as the call's last argument (FUNC_LONEVALUE), and with no variable
// written in it as "[name]" or "{name}" for any row (nor for the name
// assigned, whose row may be new), so that putting the variables in finds
// nothing there, before the value is stored or after.
bool FUNC_OPENVALUE(const STATEMENTPLAN& P, const std::string& T, size_t FROM, size_t TO) {
    if (!FUNC_LONEVALUE(T, FROM, TO) || FUNC_MENTIONS(T, FROM, P.NAME)) return false;
    for (int32_t K = 1; K <= VARIABLELISTSIZE; K++)
        if (FUNC_MENTIONS(T, FROM, VARIABLELIST[size_t(K)][1])) return false;
    return true;
}

// Whether S, the statement after step 1, is "let(name,value)" with any
// other value that the plan takes.
bool FUNC_OPENSHAPED(const STATEMENTPLAN& P, const std::string& S) {
    return S.size() > P.VALUEAT + 1 && S.back() == ')' && S.compare(0, P.VALUEAT, P.TEXT, 0, P.VALUEAT) == 0 &&
           FUNC_OPENVALUE(P, S, P.VALUEAT, S.size() - 1);
}

// The name inside the tuple: its evaluation takes one step, which changes
// nothing (no variable, group or operator in it). False when the evaluation
// stopped.
bool FUNC_NAMESTEP(const STATEMENTPLAN& P) {
    const MAVLETEVALUATION NAME;
    return NAME.OK && FUNC_MAVLETFITS(P.NAME.size()) && !FUNC_MAVLETTICK();
}

// Step 2 on S and the steps after it: the statement's value, the empty text
// when WANTED is false and it would only be a copy of the value stored. A
// stopped evaluation gives any text (nothing reads it then). S is taken
// apart: the value is evaluated where it stands, without a copy.
std::string FUNC_CALLSTEP(STATEMENTPLAN& P, std::string&& S, bool WANTED) {
    const MAVLETEVALUATION CALL;
    if (!CALL.OK) return std::move(S);
    const size_t GROUPSIZE = S.size() - 3, STATEMENTSIZE = S.size();
    std::string VALUE = std::move(S);
    VALUE.pop_back();
    VALUE.erase(0, P.VALUEAT);
    // S again, from the value (which stays as it is until it is stored).
    const auto STATEMENT = [&] { return P.TEXT.substr(0, P.VALUEAT) + VALUE + ")"; };
    std::string EVALUATED, TUPLE;
    bool CHANGED = false;
    // The value's evaluation ended with a step that changed nothing and ran
    // nothing below it (see FUNC_REWRITEAFTER).
    bool QUIET = false;
    bool PLAIN = true;  // the tuple is "(name,value)" as the steps leave it
    {
        const MAVLETEVALUATION ARGUMENTS;
        if (!ARGUMENTS.OK || !FUNC_MAVLETFITS(GROUPSIZE) || FUNC_MAVLETTICK() || !FUNC_NAMESTEP(P)) return VALUE;
        CHANGED = FUNC_INTERNALEVALINTO(VALUE, EVALUATED, &QUIET);
        if (FUNC_MAVLETSTOPPED()) return VALUE;
        if (!FUNC_MAVLETFITS(P.NAME.size() + (CHANGED ? EVALUATED : VALUE).size() + 3)) return VALUE;
        if (!CHANGED) {
            // The step changed nothing: the tuple is its own value.
        } else if (FUNC_SETTLED(EVALUATED)) {
            // The next step gives the tuple back: the name once more, the
            // value settled at once.
            if (FUNC_MAVLETTICK() || !FUNC_NAMESTEP(P)) return VALUE;
            const MAVLETEVALUATION SETTLEDVALUE;
            if (!SETTLEDVALUE.OK || !FUNC_MAVLETFITS(EVALUATED.size())) return VALUE;
        } else if (QUIET && FUNC_OPENVALUE(P, EVALUATED, 0, EVALUATED.size()) &&
                   !FUNC_PLAINARITHMETICVALUE(EVALUATED, TUPLE)) {
            // The next step gives the tuple back as well: the name once
            // more, and the value's last step again on the same text, which
            // finds the same.
            if (FUNC_MAVLETTICK() || !FUNC_NAMESTEP(P)) return VALUE;
            const MAVLETEVALUATION SAMEVALUE;
            if (!SAMEVALUE.OK || !FUNC_MAVLETFITS(EVALUATED.size()) || FUNC_MAVLETTICK()) return VALUE;
        } else {
            TUPLE = FUNC_REWRITEAFTER("(" + P.NAME + "," + EVALUATED + ")");
            PLAIN = false;
        }
    }
    // The dispatcher calls no built-in in a stopped evaluation.
    if (FUNC_MAVLETSTOPPED()) return VALUE;
    std::string ANSWER;
    if (!PLAIN) {
        BUILTINFRAME FRAME;
        SUB_FILLFRAME(FRAME, std::move(TUPLE));
        P.LET(FRAME);
        ANSWER = std::move(FRAME.GROUP);
    } else if (const int32_t ROW = FUNC_LETROW(P.NAME); ROW == 0) {
        ANSWER = FUNC_LETFULL();
    } else {
        // The built-in stores the value and answers it.
        std::string& STORED = VARIABLELIST[size_t(ROW)][2];
        STORED = std::move(CHANGED ? EVALUATED : VALUE);
        if ((QUIET && STORED != "{null}") || FUNC_SETTLED(STORED)) {
            // The answer takes the call's place: settled, it takes no step;
            // else its first step is the value's last step again, on the
            // same text, in which nothing depends on what the name now holds:
            // it changes nothing again, and only its counting is left.
            if (FUNC_MAVLETFITS(STORED.size()) && !FUNC_SETTLED(STORED)) FUNC_MAVLETTICK();
            PLANQUIETANSWERS++;
            return WANTED ? STORED : std::string();
        }
        ANSWER = STORED;
    }
    // The call's answer takes its place; an empty answer changes nothing,
    // "{null}" leaves the empty text.
    if (ANSWER.empty()) {
        ANSWER = STATEMENT();
        FUNC_MAVLETFITS(ANSWER.size());
        return ANSWER;
    }
    if (ANSWER == "{null}") ANSWER.clear();
    // An answer that is S itself ends the steps. Only when nothing was
    // stored from VALUE can the answer be as long as S.
    if (ANSWER.size() == STATEMENTSIZE && ANSWER == STATEMENT()) {
        FUNC_MAVLETFITS(ANSWER.size());
        return ANSWER;
    }
    return FUNC_REWRITEAFTER(std::move(ANSWER));
}

std::string FUNC_PLANNEDVALUE(STATEMENTPLAN& P, bool WANTED) {
    const std::string& M = P.TEXT;
    const MAVLETEVALUATION STATEMENT;
    // The statement holds no blank and is not settled: step 1 comes at once.
    if (!STATEMENT.OK || !FUNC_MAVLETFITS(M.size()) || FUNC_MAVLETTICK()) return M;
    std::string S = VARIABLELISTSIZE > 0 ? FUNC_SUBSTITUTEVARIABLES(M) : M;
    if (S != M) {
        if (!FUNC_MAVLETFITS(S.size())) return S;
        if (!FUNC_SHAPED(P, S)) {
            if (!FUNC_OPENSHAPED(P, S)) return FUNC_REWRITEFROM(std::move(S), M);
            PLANOPENPASSES++;
        }
        if (FUNC_MAVLETTICK()) return S;
    } else if (!FUNC_SHAPED(P, S)) {
        // No variable was put in: the first step is the steps' own.
        return FUNC_REWRITEFROM(FUNC_EVALSTEP(M), M);
    }
    return FUNC_CALLSTEP(P, std::move(S), WANTED);
}

// The value of M (from AT, before the closing parenthesis) as literal
// pieces and variable names in turn; empty when it is not read so.
std::vector<std::string> FUNC_VALUEPIECES(const std::string& M, size_t AT) {
    std::vector<std::string> PIECES(1);
    for (size_t K = AT; K + 1 < M.size(); K++) {
        if (M[K] != '[') {
            if (!FUNC_VALUECHAR(M[K])) return {};
            PIECES.back() += M[K];
            continue;
        }
        const size_t CLOSE = M.find(']', K);
        if (CLOSE == std::string::npos || CLOSE + 1 >= M.size() || CLOSE == K + 1 ||
            !FUNC_ALL(M, K + 1, CLOSE, FUNC_NAMECHAR) || PIECES.size() / 2 >= QUICKNAMES)
            return {};
        PIECES.push_back(M.substr(K + 1, CLOSE - K - 1));
        PIECES.emplace_back();
        K = CLOSE;
    }
    return PIECES.size() > 1 ? PIECES : std::vector<std::string>();
}

// The rows whose values the variables of P's value take (ROWS[R] for the
// R-th name); false when a pass in one go cannot read them so. The
// variables are put in row by row: each name in brackets takes the first
// row of its name. While no name holds a bracket and no value put in holds
// one, no other row finds anything to put in.
bool FUNC_VALUEROWS(const STATEMENTPLAN& P, std::array<int32_t, QUICKNAMES>& ROWS) {
    const size_t NAMES = P.PIECES.size() / 2;
    ROWS.fill(0);
    size_t FOUND = 0;
    for (int32_t K = 1; K <= VARIABLELISTSIZE && FOUND < NAMES; K++) {
        const std::string& NAME = VARIABLELIST[K][1];
        if (NAME.find_first_of("[]") != std::string::npos) return false;
        for (size_t R = 0; R < NAMES; R++)
            if (ROWS[R] == 0 && P.PIECES[2 * R + 1] == NAME) {
                ROWS[R] = K;
                FOUND++;
            }
    }
    return FOUND == NAMES;
}

// The pass in one go (see the top); false, with nothing done or counted,
// where it does not serve.
bool FUNC_QUICKPASS(STATEMENTPLAN& P, std::string& ANSWER) {
    const size_t NAMES = P.PIECES.size() / 2;
    if (NAMES == 0) return false;
    std::array<int32_t, QUICKNAMES> ROWS{};
    if (!FUNC_VALUEROWS(P, ROWS)) return false;
    std::array<const std::string*, QUICKNAMES> VALUES{};
    for (size_t R = 0; R < NAMES; R++) VALUES[R] = &VARIABLELIST[size_t(ROWS[R])][2];
    // The value with the variables in, and the longest text the putting in
    // can make on the way.
    std::string& TEXT = P.VALUETEXT;
    TEXT.clear();
    size_t LONGEST = P.TEXT.size();
    for (size_t K = 0; K < P.PIECES.size(); K++) {
        if (K % 2 == 0) {
            TEXT += P.PIECES[K];
            continue;
        }
        const std::string& VALUE = *VALUES[K / 2];
        if (!FUNC_ALL(VALUE, 0, VALUE.size(), FUNC_VALUECHAR)) return false;
        TEXT += VALUE;
        const size_t FIND = P.PIECES[K].size() + 2;
        if (VALUE.size() > FIND) LONGEST += VALUE.size() - FIND;
    }
    // It settles in one step, into a text of its own.
    if (TEXT.empty() || !FUNC_PLAINARITHMETICVALUE(TEXT, P.RESULT) || P.RESULT == TEXT) return false;
    const int32_t ROW = FUNC_FINDROW(VARIABLELIST, VARIABLELISTSIZE, 1, P.NAME);
    const size_t TUPLE = P.NAME.size() + P.RESULT.size() + 3;
    if (ROW == 0 || !FUNC_MAVLETROOMFOR(QUICKSTEPS, QUICKLEVELS, std::max(LONGEST, TUPLE))) return false;
    SUB_MAVLETTAKESTEPS(QUICKSTEPS);
    VARIABLELIST[size_t(ROW)][2] = P.RESULT;
    ANSWER = P.RESULT;
    PLANQUICKPASSES++;
    return true;
}

// ------------------------------------------------------------ whole passes

// Passes taken thousands at once, and how long one such stretch may be:
// its bounds are checked once, the clock read once.
constexpr int64_t WHOLESTRETCH = 4096;
// The longest text the operators write for a whole number below 10^15
// ("+999999999999999.0").
constexpr size_t WHOLETEXT = 18;
constexpr double WHOLELIMIT = 1e15;
// Stack that the block runner's own frames may differ by between a plan's
// pass and a stretch of whole passes.
constexpr uint64_t WHOLESTACK = 16 << 10;

bool FUNC_OPERATORCHAR(char C) { return C == '*' || C == '/' || C == '%' || C == '+' || C == '-'; }
bool FUNC_NUMERALCHAR(char C) { return (C >= '0' && C <= '9') || C == '.'; }

// Whether T[FROM .. TO - 1] is one or more numerals (digits and points).
bool FUNC_NUMERALS(const std::string& T, size_t FROM, size_t TO) {
    return TO > FROM && FUNC_ALL(T, FROM, TO, FUNC_NUMERALCHAR);
}

// Whether T is a number as the operator step reads a left operand: a sign
// perhaps, then numerals.
bool FUNC_LEFTOPERAND(const std::string& T) {
    const size_t FROM = !T.empty() && (T[0] == '+' || T[0] == '-') ? 1 : 0;
    return FUNC_NUMERALS(T, FROM, T.size());
}

// The shape of P's value for whole passes: "[x] op literal", "[x] op [y]"
// or "literal op [y]", the left operand signed perhaps, the right one
// plain numerals. Put in, such a value is two plain numbers around an
// operator as long as the left variable holds a signed or plain number and
// the right one plain numerals.
void SUB_WHOLESHAPE(STATEMENTPLAN& P) {
    const std::vector<std::string>& PC = P.PIECES;
    if (PC.size() == 3 && PC[0].empty() && PC[2].size() >= 2 && FUNC_OPERATORCHAR(PC[2][0]) &&
        FUNC_NUMERALS(PC[2], 1, PC[2].size())) {
        P.WHOLEOP = PC[2][0];
        P.WHOLELEFT = 0;
        P.RIGHTNUMBER = double(ParseNumber(PC[2].substr(1)));
    } else if (PC.size() == 3 && PC[2].empty() && PC[0].size() >= 2 && FUNC_OPERATORCHAR(PC[0].back()) &&
               FUNC_LEFTOPERAND(PC[0].substr(0, PC[0].size() - 1))) {
        P.WHOLEOP = PC[0].back();
        P.WHOLERIGHT = 0;
        P.LEFTNUMBER = double(ParseNumber(PC[0].substr(0, PC[0].size() - 1)));
    } else if (PC.size() == 5 && PC[0].empty() && PC[4].empty() && PC[2].size() == 1 && FUNC_OPERATORCHAR(PC[2][0])) {
        P.WHOLEOP = PC[2][0];
        P.WHOLELEFT = 0;
        P.WHOLERIGHT = 1;
    }
}

// Whether TEXT is what the operators write for a whole number below 10^15,
// whose value goes to V.
bool FUNC_WHOLETEXT(const std::string& TEXT, double& V) {
    if (TEXT.size() < 4 || TEXT.size() > WHOLETEXT || (TEXT[0] != '+' && TEXT[0] != '-')) return false;
    V = double(ParseNumber(TEXT));
    return V == std::trunc(V) && std::fabs(V) < WHOLELIMIT && FUNC_OPERATORNUMBERTEXT(V) == TEXT;
}

// One operator step on two numbers as the number rule takes it; false where
// the rule gives no number (an error value, or an operator the fast path
// leaves to the steps) or the result is not a whole number below 10^15.
bool FUNC_WHOLESTEP(char OP, double A, double B, double& C) {
    if (FUNC_ARITHMETIC(OP, A, B, C) != ARITHMETIC::NUMBER) return false;
    if (!(std::fabs(C) < WHOLELIMIT) || C != std::trunc(C)) return false;
    // The text of a negative zero is that of zero, which reads as +0.
    if (C == 0) C = 0;
    return true;
}

}  // namespace

bool FUNC_WHOLEBODY(const STATEMENTPLAN* BODY, size_t COUNT) {
    if (COUNT == 0) return false;
    for (size_t K = 0; K < COUNT; K++)
        if (!BODY[K].OK || BODY[K].WHOLEOP == 0) return false;
    return true;
}

int64_t FUNC_RUNWHOLEPASSES(STATEMENTPLAN* BODY, size_t COUNT, int64_t PASSES) {
    PASSES = std::min(PASSES, WHOLESTRETCH);
    if (PASSES < 1 || !FUNC_WHOLEBODY(BODY, COUNT) || !MAVLETSHORTCUTS || !FUNC_SCANNERLISTSASSTARTED() ||
        FUNC_USERFUNCTIONROW(LET) != 0 || !FUNC_MAVLETSTACKROOM(PLANSTACK + WHOLESTACK))
        return 0;
    // The variables as slots: the row each reads or writes, its number, and
    // whether the body writes it.
    struct SLOT {
        int32_t ROW;
        double VALUE;
        bool WRITTEN, LEFT, RIGHT;
    };
    std::vector<SLOT> SLOTS;
    auto SLOTOF = [&](int32_t ROW) {
        for (size_t K = 0; K < SLOTS.size(); K++)
            if (SLOTS[K].ROW == ROW) return K;
        SLOTS.push_back({ROW, 0, false, false, false});
        return SLOTS.size() - 1;
    };
    struct STEP {
        char OP;
        int LEFT, RIGHT, TARGET;  // slots, -1 for a literal
        double LEFTNUMBER, RIGHTNUMBER;
    };
    std::vector<STEP> STEPS(COUNT);
    size_t LONGEST = 0;
    for (size_t K = 0; K < COUNT; K++) {
        const STATEMENTPLAN& P = BODY[K];
        std::array<int32_t, QUICKNAMES> ROWS{};
        const int32_t TARGET = FUNC_FINDROW(VARIABLELIST, VARIABLELISTSIZE, 1, P.NAME);
        if (TARGET == 0 || !FUNC_VALUEROWS(P, ROWS)) return 0;
        STEP& S = STEPS[K];
        S.OP = P.WHOLEOP;
        S.LEFT = P.WHOLELEFT < 0 ? -1 : int(SLOTOF(ROWS[size_t(P.WHOLELEFT)]));
        S.RIGHT = P.WHOLERIGHT < 0 ? -1 : int(SLOTOF(ROWS[size_t(P.WHOLERIGHT)]));
        if (S.LEFT >= 0) SLOTS[size_t(S.LEFT)].LEFT = true;
        if (S.RIGHT >= 0) SLOTS[size_t(S.RIGHT)].RIGHT = true;
        S.LEFTNUMBER = P.LEFTNUMBER;
        S.RIGHTNUMBER = P.RIGHTNUMBER;
        S.TARGET = int(SLOTOF(TARGET));
        SLOTS[size_t(S.TARGET)].WRITTEN = true;
    }
    // What the variables hold now: a written one the operators' text of a
    // whole number, one that is only read a number the operator step reads
    // as its operand (and keeps for all passes).
    for (SLOT& V : SLOTS) {
        const std::string& TEXT = VARIABLELIST[size_t(V.ROW)][2];
        if (V.WRITTEN) {
            // A variable that is only written needs no number.
            if (V.RIGHT || (V.LEFT && !FUNC_WHOLETEXT(TEXT, V.VALUE))) return 0;
        } else {
            if (!(V.RIGHT ? FUNC_NUMERALS(TEXT, 0, TEXT.size()) : FUNC_LEFTOPERAND(TEXT))) return 0;
            V.VALUE = double(ParseNumber(TEXT));
        }
    }
    // The longest text a pass may build: a statement with its variables put
    // in, or the tuple of the name and the value.
    for (size_t K = 0; K < COUNT; K++) {
        const STATEMENTPLAN& P = BODY[K];
        size_t TEXTLENGTH = P.TEXT.size();
        for (size_t R = 0; R < P.PIECES.size() / 2; R++) {
            std::array<int32_t, QUICKNAMES> ROWS{};
            FUNC_VALUEROWS(P, ROWS);
            const SLOT& V = SLOTS[SLOTOF(ROWS[R])];
            const size_t VALUE = V.WRITTEN ? WHOLETEXT : VARIABLELIST[size_t(V.ROW)][2].size();
            const size_t FIND = P.PIECES[2 * R + 1].size() + 2;
            if (VALUE > FIND) TEXTLENGTH += VALUE - FIND;
        }
        LONGEST = std::max({LONGEST, TEXTLENGTH, P.NAME.size() + WHOLETEXT + 3});
    }
    // Each pass: every statement one step of the block and the steps of its
    // pass in one go, then the loop statement.
    // Near the end of the step budget, fewer passes.
    const uint64_t PERPASS = uint64_t(COUNT) * (1 + QUICKSTEPS) + 1;
    while (PASSES > 0 && !FUNC_MAVLETROOMFOR(uint64_t(PASSES) * PERPASS, QUICKLEVELS, LONGEST)) PASSES /= 2;
    if (PASSES == 0) return 0;

    std::vector<double> NOW(SLOTS.size()), NEXT(SLOTS.size());
    for (size_t K = 0; K < SLOTS.size(); K++) NOW[K] = SLOTS[K].VALUE;
    int64_t DONE = 0;
    for (; DONE < PASSES; DONE++) {
        NEXT = NOW;
        bool WHOLE = true;
        for (const STEP& S : STEPS) {
            const double A = S.LEFT < 0 ? S.LEFTNUMBER : NEXT[size_t(S.LEFT)];
            const double B = S.RIGHT < 0 ? S.RIGHTNUMBER : NEXT[size_t(S.RIGHT)];
            if (!FUNC_WHOLESTEP(S.OP, A, B, NEXT[size_t(S.TARGET)])) {
                WHOLE = false;
                break;
            }
        }
        if (!WHOLE) break;
        NOW.swap(NEXT);
    }
    if (DONE == 0) return 0;
    SUB_MAVLETTAKESTEPS(uint64_t(DONE) * PERPASS);
    PLANQUICKPASSES += uint64_t(DONE) * COUNT;
    PLANWHOLEPASSES += uint64_t(DONE);
    for (size_t K = 0; K < SLOTS.size(); K++)
        if (SLOTS[K].WRITTEN) VARIABLELIST[size_t(SLOTS[K].ROW)][2] = FUNC_OPERATORNUMBERTEXT(NOW[K]);
    return DONE;
}

STATEMENTPLAN FUNC_PLANSTATEMENT(const std::string& STATEMENT) {
    STATEMENTPLAN P;
    const std::string& M = STATEMENT;
    if (M.size() < 7 || !M.starts_with("let(") || M.back() != ')') return P;
    const size_t COMMA = M.find(',', 4);
    if (COMMA == std::string::npos || COMMA == 4 || (M[4] >= '0' && M[4] <= '9')) return P;
    if (!FUNC_ALL(M, 4, COMMA, FUNC_NAMECHAR) || COMMA + 2 >= M.size()) return P;
    for (size_t K = COMMA + 1; K + 1 < M.size(); K++)
        if (!FUNC_VALUECHAR(M[K]) && !FUNC_NAMECHAR(M[K]) && M[K] != '[' && M[K] != ']') return P;
    P.LET = FUNC_FINDBUILTIN(LET);
    if (P.LET == nullptr) return P;
    P.TEXT = M;
    P.NAME = M.substr(4, COMMA - 4);
    P.VALUEAT = COMMA + 1;
    P.PIECES = FUNC_VALUEPIECES(M, P.VALUEAT);
    SUB_WHOLESHAPE(P);
    P.OK = true;
    return P;
}

bool FUNC_RUNPLAN(STATEMENTPLAN& P, std::string& VALUE, bool WANTED) {
    // The plan reads texts as the scanners read them with their start-up
    // lists: names end at "(" and ",", no character of a name or a value is
    // a bracket, an operator of a name, or the escape.
    if (!P.OK || !MAVLETSHORTCUTS || !FUNC_SCANNERLISTSASSTARTED()) return false;
    // A user function named "let" takes the call.
    if (FUNC_USERFUNCTIONROW(LET) != 0 || !FUNC_MAVLETSTACKROOM(PLANSTACK)) return false;
    if (!FUNC_QUICKPASS(P, VALUE)) VALUE = FUNC_PLANNEDVALUE(P, WANTED);
    return true;
}

bool FUNC_RUNREFERENCE(const std::string& M, std::string& VALUE, const std::string*& SHARED) {
    SHARED = nullptr;
    if (!MAVLETSHORTCUTS || !FUNC_SCANNERLISTSASSTARTED() || M.size() < 3 || M.front() != '[' || M.back() != ']' ||
        !FUNC_ALL(M, 1, M.size() - 1, FUNC_NAMECHAR) || !FUNC_MAVLETSTACKROOM(PLANSTACK))
        return false;
    // Putting the variables in: only the row of the name finds "[name]" in
    // M, and the rows from it on find nothing in its value, which must be
    // a text of its own; the step on that value runs nothing below it (no
    // group to call, no "~" or "?" to call through, no vector to evaluate),
    // so that nothing can change the row while the step reads it.
    const std::string NAME = M.substr(1, M.size() - 2);
    const int32_t ROW = FUNC_FINDROW(VARIABLELIST, VARIABLELISTSIZE, 1, NAME);
    if (ROW == 0) return false;
    const std::string& V = VARIABLELIST[size_t(ROW)][2];
    if (V.empty() || V == M || V == "{null}" || V[0] == '<' || V[0] == '>' || FUNC_HOLDSANY(V, "(~?")) return false;
    for (int32_t K = ROW; K <= VARIABLELISTSIZE; K++)
        if (FUNC_MENTIONS(V, 0, VARIABLELIST[size_t(K)][1])) return false;
    // The steps of FUNC_INTERNALEVAL(M), from here on with their effects.
    const MAVLETEVALUATION STATEMENT;
    VALUE = M;
    if (!STATEMENT.OK || !FUNC_MAVLETFITS(M.size()) || FUNC_MAVLETTICK()) return true;
    if (V.size() > M.size() && !FUNC_MAVLETFITS(V.size())) return true;
    // The value takes the place of M.
    if (!FUNC_MAVLETFITS(V.size()) || FUNC_SETTLED(V) || FUNC_MAVLETTICK()) {
        SHARED = &V;
        return true;
    }
    std::string NEXT;
    {
        GROUPMEMORY GROUPS(GROUPMEMORYFROM);
        if (!FUNC_EVALSTEPINTO(V, &GROUPS, NEXT)) {
            SHARED = &V;
            return true;
        }
    }
    VALUE = FUNC_REWRITEAFTER(std::move(NEXT));
    return true;
}
