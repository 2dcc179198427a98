// Environment and wrapper built-ins: variables and user functions defined
// and reported, a typed line, the time and the date, texts passed through,
// and the bracket pair of a value kind added or stripped.
#include <chrono>
#include <cmath>
#include <iterator>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

std::string FUNC_UNQUOTED(const std::string& T) { return FUNC_REMOVEWRAPPING(T, "`'"); }

std::string FUNC_QUOTED(const std::string& T) { return "`" + T + "'"; }

// The error value of a table that has no free row.
std::string FUNC_TABLEFULL(const char* TABLE, const char* BUILTIN) {
    return std::string("{`ERROR: ") + TABLE + " table full sent to " + BUILTIN + ".'}";
}

// A new row at the end of TABLE named NAME; 0 when all rows are taken.
int32_t FUNC_NEWROW(std::vector<std::vector<std::string>>& TABLE, int16_t& SIZE, const std::string& NAME) {
    // Rows count from 1, so SIZE is both the number of rows and the index of the last one. The new
    // row gets NAME in column 1; column 2 keeps whatever text the row held before, and the caller
    // fills it.
    if (SIZE >= MAVLETLISTROWS) return 0;
    SIZE++;
    TABLE[SIZE][1] = NAME;
    return SIZE;
}

}  // namespace

// A name that already has a row reuses that row, so a second let of the same name overwrites the
// value instead of adding a row.
int32_t FUNC_LETROW(const std::string& NAME) {
    const int32_t ROW = FUNC_FINDROW(VARIABLELIST, VARIABLELISTSIZE, 1, NAME);
    return ROW != 0 ? ROW : FUNC_NEWROW(VARIABLELIST, VARIABLELISTSIZE, NAME);
}

std::string FUNC_LETFULL() { return FUNC_TABLEFULL("Variable", "let"); }

namespace {

void SUB_IDENTITY(BUILTINFRAME& F) { F.GROUP = F.SLOT[1]; }

void SUB_JOIN(BUILTINFRAME& F) { F.GROUP = F.SLOT[1] + F.SLOT[2]; }

void SUB_LET(BUILTINFRAME& F) {
    // C counts the group's top-level elements. With exactly two, slot 2 is the whole value. With
    // more, slots 2..N are joined again with commas, so let(x,1,2,3) stores "1,2,3" under x.
    const int64_t C = FUNC_COUNTELEMENTS(F.GROUP, ",");
    const std::string NAME = FUNC_UNQUOTED(F.SLOT[1]);
    std::string VALUE;
    if (C == 2) {
        // The frame's slots are not read after the call.
        VALUE = std::move(F.SLOT[2]);
    } else {
        for (int32_t K = 2; K <= F.N; K++) VALUE += (K > 2 ? "," : "") + F.SLOT[K];
    }
    const int32_t ROW = FUNC_LETROW(NAME);
    // On a full table nothing is stored, and the call answers the table-full error value instead
    // of the value.
    if (ROW == 0) {
        F.GROUP = FUNC_LETFULL();
        return;
    }
    // The call's answer is the stored value itself.
    F.GROUP = VALUE;
    VARIABLELIST[ROW][2] = std::move(VALUE);
}

void SUB_ALET(BUILTINFRAME& F) {
    // The answer is the row number as text, or -1 when no variable has the name; the second
    // variable ever defined answers "2". Rows start at 1, and FUNC_FINDROW's 0 means no row has
    // the name.
    const int32_t ROW = FUNC_FINDROW(VARIABLELIST, VARIABLELISTSIZE, 1, FUNC_UNQUOTED(F.SLOT[1]));
    F.GROUP = ROW == 0 ? "-1" : std::to_string(ROW);
}

void SUB_INPUT(BUILTINFRAME& F) {
    // The seconds spent waiting for the typed line are handed to SUB_MAVLETWAITED before the line
    // is used.
    const auto START = std::chrono::steady_clock::now();
    const std::string LINE = ReadTypedLine();
    SUB_MAVLETWAITED(std::chrono::duration<double>(std::chrono::steady_clock::now() - START).count());
    // The typed line is spliced unquoted into a let call and evaluated, so it is read as an
    // expression and its value is what the variable gets.
    F.GROUP = FUNC_INTERNALEVAL("let(" + F.SLOT[1] + "," + LINE + ")");
}

void SUB_FUNC(BUILTINFRAME& F) {
    const std::string NAME = FUNC_UNQUOTED(F.SLOT[1]);
    // Defining an existing name replaces its body in the same row. The answer is the name without
    // its quotes.
    int32_t ROW = FUNC_FINDROW(FUNCTIONLIST, FUNCTIONLISTSIZE, 1, NAME);
    if (ROW == 0) ROW = FUNC_NEWROW(FUNCTIONLIST, FUNCTIONLISTSIZE, NAME);
    if (ROW == 0) {
        F.GROUP = FUNC_TABLEFULL("Function", "func");
        return;
    }
    FUNCTIONLIST[ROW][2] = F.SLOT[2];
    F.GROUP = NAME;
}

// A lambda name: "lambda" and a whole number 0..9998 drawn at random.
std::string FUNC_DRAWLAMBDANAME() {
    const float DRAWN = float(NextRandom()) * 9999.0f;
    return "lambda" + std::to_string(int32_t(std::floor(DRAWN)));
}

void SUB_LAMBDA(BUILTINFRAME& F) {
    std::string NAME = FUNC_DRAWLAMBDANAME();
    const std::string& BODY = F.SLOT[1];
    // Body text already stored in any function row, including one made by func, answers that row's
    // name, so the same lambda written twice shares one row.
    if (const int32_t ROW = FUNC_FINDROW(FUNCTIONLIST, FUNCTIONLISTSIZE, 2, BODY); ROW != 0) {
        F.GROUP = FUNCTIONLIST[ROW][1];
        return;
    }
    // A name that a row already has is drawn again, so that no two rows
    // share a name.
    for (int32_t TRY = 0; TRY < 1000 && FUNC_FINDROW(FUNCTIONLIST, FUNCTIONLISTSIZE, 1, NAME) != 0; TRY++)
        NAME = FUNC_DRAWLAMBDANAME();
    const int32_t ROW = FUNC_NEWROW(FUNCTIONLIST, FUNCTIONLISTSIZE, NAME);
    if (ROW == 0) {
        F.GROUP = FUNC_TABLEFULL("Function", "lambda");
        return;
    }
    FUNCTIONLIST[ROW][2] = BODY;
    F.GROUP = NAME;
}

void SUB_TIME(BUILTINFRAME& F) { F.GROUP = FUNC_QUOTED(GetTimeText()); }

void SUB_DATE(BUILTINFRAME& F) { F.GROUP = FUNC_QUOTED(GetDateText()); }

void SUB_REPORT(BUILTINFRAME& F) {
    // With no arguments the answer is an occult block that redefines every function and then every
    // variable in table order, ending in print_(). With only x=3 defined, the answer is {let(x,3)
    // : print_()}.
    if (F.GROUP == "()") {
        std::string LISTING = "{";
        for (int32_t K = 1; K <= FUNCTIONLISTSIZE; K++)
            LISTING += "func(" + FUNCTIONLIST[K][1] + "," + FUNCTIONLIST[K][2] + ") : ";
        for (int32_t K = 1; K <= VARIABLELISTSIZE; K++)
            LISTING += "let(" + VARIABLELIST[K][1] + "," + VARIABLELIST[K][2] + ") : ";
        F.GROUP = LISTING + "print_()}";
        return;
    }
    // The argument is matched as given, not unquoted as func does. The answer is the function's
    // body, or empty when no row has the name.
    const int32_t ROW = FUNC_FINDROW(FUNCTIONLIST, FUNCTIONLISTSIZE, 1, F.SLOT[1]);
    F.GROUP = ROW == 0 ? std::string() : FUNCTIONLIST[ROW][2];
}

void SUB_RESET(BUILTINFRAME& F) {
    // Only the sizes are reset; old row texts stay until new rows overwrite them.
    VARIABLELISTSIZE = 0;
    FUNCTIONLISTSIZE = 0;
    F.GROUP = "report()";
}

void SUB_TYPE(BUILTINFRAME& F) { F.GROUP = FUNC_QUOTED(FUNC_TYPECHECK(F.SLOT[1])); }

// Each of these wraps slot 1 in, or strips from it, one bracket pair of its kind.
void SUB_QUOTE(BUILTINFRAME& F) { F.GROUP = "`" + F.SLOT[1] + "'"; }
void SUB_UNQUOTE(BUILTINFRAME& F) { F.GROUP = FUNC_REMOVEWRAPPING(F.SLOT[1], "`'"); }
void SUB_VECTOR(BUILTINFRAME& F) { F.GROUP = "<" + F.SLOT[1] + ">"; }
void SUB_UNVECTOR(BUILTINFRAME& F) { F.GROUP = FUNC_REMOVEWRAPPING(F.SLOT[1], "<>"); }
void SUB_OCCULT(BUILTINFRAME& F) { F.GROUP = "{" + F.SLOT[1] + "}"; }
void SUB_UNOCCULT(BUILTINFRAME& F) { F.GROUP = FUNC_REMOVEWRAPPING(F.SLOT[1], "{}"); }
void SUB_SYMBOL(BUILTINFRAME& F) { F.GROUP = "[" + F.SLOT[1] + "]"; }
void SUB_UNSYMBOL(BUILTINFRAME& F) { F.GROUP = FUNC_REMOVEWRAPPING(F.SLOT[1], "[]"); }

}  // namespace

// FUNC_FINDBUILTIN walks these entries in order. "$" is a second name for lambda.
extern const BUILTINENTRY ENVIRONMENTBUILTINS[] = {
    {"identity", SUB_IDENTITY}, {"join", SUB_JOIN},     {"let", SUB_LET},   {"alet", SUB_ALET}, {"input", SUB_INPUT},
    {"func", SUB_FUNC},         {"lambda", SUB_LAMBDA}, {"$", SUB_LAMBDA},  {"time", SUB_TIME}, {"date", SUB_DATE},
    {"report", SUB_REPORT},     {"reset", SUB_RESET},   {"type", SUB_TYPE},
};
extern const size_t ENVIRONMENTBUILTINCOUNT = std::size(ENVIRONMENTBUILTINS);

extern const BUILTINENTRY WRAPPERBUILTINS[] = {
    {"quote", SUB_QUOTE},   {"unquote", SUB_UNQUOTE},   {"vector", SUB_VECTOR}, {"unvector", SUB_UNVECTOR},
    {"occult", SUB_OCCULT}, {"unoccult", SUB_UNOCCULT}, {"symbol", SUB_SYMBOL}, {"unsymbol", SUB_UNSYMBOL},
};
extern const size_t WRAPPERBUILTINCOUNT = std::size(WRAPPERBUILTINS);
