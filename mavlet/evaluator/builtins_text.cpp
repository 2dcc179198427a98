// Text built-ins: character codes, searching and case.
//
// "asc", "lcase" and "ucase" act on a quote, "chr" on a number; given
// another kind they leave the evaluated argument group as the result.
// "instr" takes any kind.
#include <iterator>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/builtins_slots.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

bool FUNC_ISQUOTE(const std::string& VALUE) { return FUNC_TYPECHECK(VALUE) == "quote"; }

// "asc": the code of the first character inside the quote. An empty quote
// has no character: run-time error 5, and 0 when the user goes on.
void SUB_BUILTINASC(BUILTINFRAME& F) {
    if (!FUNC_ISQUOTE(F.SLOT[1])) return;
    const std::string INSIDE = FUNC_REMOVEWRAPPING(F.SLOT[1], "`'");
    if (INSIDE.empty()) {
        RaiseError(5, "Illegal function call: asc of an empty quote");
        F.GROUP = "0";
        return;
    }
    F.GROUP = FUNC_COUNTTEXT(static_cast<unsigned char>(INSIDE[0]));
}

// "chr": the character of a code 0..255; a blank comes back escaped so that
// whitespace removal keeps it. Another code is run-time error 5, and the
// empty text when the user goes on.
void SUB_BUILTINCHR(BUILTINFRAME& F) {
    if (FUNC_TYPECHECK(F.SLOT[1]) != "number") return;
    const int64_t CODE = FUNC_SLOTINTEGER(F.SLOT[1]);
    if (CODE < 0 || CODE > 255) {
        RaiseError(5, "Illegal function call: chr of the code " + std::to_string(CODE));
        F.GROUP.clear();
        return;
    }
    const std::string CHARACTER(1, static_cast<char>(CODE));
    F.GROUP = CODE == 32 ? ESCAPECHAR + CHARACTER : CHARACTER;
}

// "instr": the position of the pattern's first occurrence in the text, both
// without their quote marks; 0 when absent or the text is empty, 1 for an
// empty pattern.
void SUB_BUILTININSTR(BUILTINFRAME& F) {
    const std::string TEXT = FUNC_REMOVEWRAPPING(F.SLOT[1], "`'");
    const std::string PATTERN = FUNC_REMOVEWRAPPING(F.SLOT[2], "`'");
    int64_t POSITION = 0;
    if (!TEXT.empty()) {
        const size_t AT = TEXT.find(PATTERN);
        if (AT != std::string::npos) POSITION = static_cast<int64_t>(AT) + 1;
    }
    F.GROUP = FUNC_COUNTTEXT(POSITION);
}

// "lcase" and "ucase": every ASCII letter of the whole quote changed, the
// letters of escape sequences too.
void SUB_CHANGECASE(BUILTINFRAME& F, bool UPPER) {
    if (!FUNC_ISQUOTE(F.SLOT[1])) return;
    std::string TEXT = F.SLOT[1];
    for (char& C : TEXT) {
        if (UPPER && C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
        if (!UPPER && C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    }
    F.GROUP = TEXT;
}

void SUB_BUILTINLCASE(BUILTINFRAME& F) { SUB_CHANGECASE(F, false); }
void SUB_BUILTINUCASE(BUILTINFRAME& F) { SUB_CHANGECASE(F, true); }

}  // namespace

extern const BUILTINENTRY TEXTBUILTINS[] = {
    {"asc", SUB_BUILTINASC},     {"chr", SUB_BUILTINCHR},     {"instr", SUB_BUILTININSTR},
    {"lcase", SUB_BUILTINLCASE}, {"ucase", SUB_BUILTINUCASE},
};
extern const size_t TEXTBUILTINCOUNT = std::size(TEXTBUILTINS);
