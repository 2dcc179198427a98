// The rewrite driver: a text is rewritten step by step until a step changes
// nothing. Each step substitutes variables, else reduces the innermost
// parenthesised group (a user function, a built-in or a nameless group),
// else applies operators and evaluates the elements of a leading vector.
#include <algorithm>

#include "mavlet/evaluator/evaluator.h"
#include "mavlet/evaluator/groupmemory.h"
#include "mavlet/primitives/scanning.h"
#include "mavlet/primitives/structure_scan.h"

namespace {

// The parameter slots of a user-function body, first to sixth argument.
const char* const PARAMETERSLOTS[] = {"[x]", "[y]", "[z]", "[t]", "[u]", "[v]"};

// OUT becomes FUNC_REPLACEWORD(SOURCE, FIND, VALUE, DEPTH), after making
// sure that the text it builds stays within the length budget (every
// occurrence of FIND counted, quoted or not); false, with OUT untouched,
// for a text without FIND or one that would not fit. SOURCE may be OUT.
bool FUNC_SUBSTITUTED(const std::string& SOURCE, const std::string& FIND, const std::string& VALUE, int64_t DEPTH,
                      std::string& OUT) {
    size_t COUNT = 0;
    for (size_t K = FUNC_FINDTEXT(SOURCE, FIND); K != std::string::npos;
         K = FUNC_FINDTEXT(SOURCE, FIND, K + FIND.size()))
        ++COUNT;
    if (COUNT == 0) return false;
    if (VALUE.size() > FIND.size() && !FUNC_MAVLETFITS(SOURCE.size() + COUNT * (VALUE.size() - FIND.size())))
        return false;
    OUT = FUNC_REPLACEWORD(SOURCE, FIND, VALUE, DEPTH);
    return true;
}

void SUB_SUBSTITUTE(std::string& TEXT, const std::string& FIND, const std::string& VALUE, int64_t DEPTH) {
    FUNC_SUBSTITUTED(TEXT, FIND, VALUE, DEPTH, TEXT);
}

// A user function's body with its arguments put in its parameter slots, or
// false when no user function has the name (the newest row wins).
bool FUNC_APPLYUSERFUNCTION(const std::string& NAME, const std::string& GROUP, std::string& BODY) {
    const int32_t ROW = FUNC_USERFUNCTIONROW(NAME);
    if (ROW == 0) return false;
    BODY = FUNC_REMOVEWRAPPING(FUNCTIONLIST[ROW][2], "{}");
    const std::vector<std::string> ARGUMENTS = FUNC_SPLITELEMENTS(GROUP, ",");
    const size_t COUNT = std::min<size_t>(ARGUMENTS.size(), 6);
    for (size_t I = 0; I < COUNT && !FUNC_MAVLETSTOPPED(); I++)
        SUB_SUBSTITUTE(BODY, PARAMETERSLOTS[I], FUNC_INTERNALEVAL(ARGUMENTS[I]), 1);
    return true;
}

// A number literal: an optional sign, digits and points, at least one digit.
bool FUNC_PLAINLITERAL(const std::string& T, size_t FROM, size_t TO) {
    size_t K = FROM < TO && (T[FROM] == '+' || T[FROM] == '-') ? FROM + 1 : FROM;
    bool DIGIT = false;
    for (; K < TO; K++) {
        const char C = T[K];
        if (C >= '0' && C <= '9')
            DIGIT = true;
        else if (C != '.')
            return false;
    }
    return DIGIT;
}

}  // namespace

size_t GROUPMEMORYFROM = 2048;

int32_t FUNC_USERFUNCTIONROW(const std::string& NAME) {
    for (int32_t K = FUNCTIONLISTSIZE; K >= 1; K--)
        if (FUNCTIONLIST[K][1] == NAME) return K;
    return 0;
}

int32_t FUNC_FINDROW(const std::vector<std::vector<std::string>>& TABLE, int16_t SIZE, int COLUMN,
                     const std::string& TEXT) {
    for (int32_t K = 1; K <= SIZE; K++)
        if (TABLE[K][COLUMN] == TEXT) return K;
    return 0;
}

bool FUNC_SUBSTITUTEINTO(const std::string& TEXT, std::string& OUT) {
    if (!FUNC_HOLDSANY(TEXT, "[{")) return false;
    // The text is copied at the first replacement, not before.
    const std::string* T = &TEXT;
    std::string FIND;
    for (int32_t K = 1; K <= VARIABLELISTSIZE && !FUNC_MAVLETSTOPPED(); K++) {
        const std::string& NAME = VARIABLELIST[K][1];
        if (FUNC_FINDTEXT(*T, NAME) == std::string::npos) continue;
        const std::string& VALUE = VARIABLELIST[K][2];
        FIND.assign(1, '[').append(NAME).push_back(']');
        if (FUNC_SUBSTITUTED(*T, FIND, VALUE, 0, OUT)) T = &OUT;
        FIND.front() = '{';
        FIND.back() = '}';
        if (FUNC_SUBSTITUTED(*T, FIND, VALUE, 4, OUT)) T = &OUT;
    }
    return T == &OUT && OUT != TEXT;
}

std::string FUNC_SUBSTITUTEVARIABLES(const std::string& TEXT) {
    std::string OUT;
    if (FUNC_SUBSTITUTEINTO(TEXT, OUT)) return OUT;
    return TEXT;
}

// Nothing in a settled text can be substituted, it holds no group to reduce
// (a tuple's elements are values already), no operator stands past a
// literal's leading sign, and evaluating the elements gives them back.
bool FUNC_SETTLED(const std::string& T) {
    if (T.empty()) return false;
    const char OPEN = T[0];
    if (OPEN != '(' && OPEN != '<') return FUNC_PLAINLITERAL(T, 0, T.size());
    if (T.size() < 3 || T.back() != (OPEN == '(' ? ')' : '>')) return false;
    size_t START = 1, COMMAS = 0;
    for (;;) {
        const size_t END = std::min(T.find(',', START), T.size() - 1);
        if (!FUNC_PLAINLITERAL(T, START, END)) return false;
        if (END == T.size() - 1) break;
        COMMAS++;
        START = END + 1;
    }
    // One element in parentheses is a group, whose value loses them.
    return OPEN == '<' || COMMAS > 0;
}

std::string FUNC_MAVLETEVAL(const std::string& TEXT) {
    // An evaluation that fails (no memory left) leaves the scope it was
    // called in, as one that ends does.
    const int16_t LEVEL = SCOPELEVEL;
    try {
        return FUNC_FORMATFORTERMINAL(FUNC_INTERNALEVAL(TEXT));
    } catch (...) {
        SCOPELEVEL = LEVEL;
        throw;
    }
}

std::string FUNC_INTERNALEVAL(const std::string& TEXT) { return FUNC_INTERNALEVAL(std::string(TEXT)); }

std::string FUNC_INTERNALEVAL(std::string&& TEXT) {
    const MAVLETEVALUATION EVALUATION;
    if (!EVALUATION.OK) return EVALUATION.ANSWER(std::move(TEXT));
    std::string CURRENT = std::move(TEXT), VALUE;
    SUB_MANAGEWHITESPACE(CURRENT);
    if (FUNC_PLAINARITHMETICVALUE(CURRENT, VALUE)) {
        // What the steps do with it: one step, in which one operator step
        // gives the number, and the step after leaves it.
        if (!FUNC_MAVLETFITS(CURRENT.size()) || FUNC_MAVLETTICK()) return EVALUATION.ANSWER(std::move(CURRENT));
        if (!FUNC_MAVLETTICK()) FUNC_MAVLETFITS(VALUE.size());
        return EVALUATION.ANSWER(std::move(VALUE));
    }
    // The text as it stands is the first "result"; the empty text before it
    // differs from every text that is not empty.
    return EVALUATION.ANSWER(FUNC_REWRITEFROM(std::move(CURRENT), std::string()));
}

std::string FUNC_REWRITEFROM(std::string CURRENT, const std::string& PREVIOUS) {
    if (CURRENT == PREVIOUS) {
        FUNC_MAVLETFITS(CURRENT.size());
        return CURRENT;
    }
    return FUNC_REWRITEAFTER(std::move(CURRENT));
}

std::string FUNC_REWRITEAFTER(std::string CURRENT, bool* QUIETEND) {
    if (QUIETEND) *QUIETEND = false;
    // A settled text is its own value: no step needs to look at it.
    if (!FUNC_MAVLETFITS(CURRENT.size()) || FUNC_SETTLED(CURRENT)) return CURRENT;
    GROUPMEMORY GROUPS(GROUPMEMORYFROM);
    // Each step's text goes to NEXT, and the two swap; a step that changes
    // nothing ends the steps (the next step would find the same).
    std::string NEXT;
    while (!FUNC_MAVLETTICK()) {
        const uint64_t ENTRIES = FUNC_MAVLETENTRIES();
        if (!FUNC_EVALSTEPINTO(CURRENT, &GROUPS, NEXT)) {
            if (QUIETEND) *QUIETEND = FUNC_MAVLETENTRIES() == ENTRIES && !FUNC_MAVLETSTOPPED();
            break;
        }
        CURRENT.swap(NEXT);
        if (!FUNC_MAVLETFITS(CURRENT.size()) || FUNC_SETTLED(CURRENT)) break;
    }
    return CURRENT;
}

bool FUNC_REWRITEINTO(const std::string& TEXT, std::string& OUT, bool* QUIETEND) {
    if (QUIETEND) *QUIETEND = false;
    if (TEXT.empty() || !FUNC_MAVLETFITS(TEXT.size()) || FUNC_SETTLED(TEXT)) return false;
    std::string NEXT;
    {
        GROUPMEMORY GROUPS(GROUPMEMORYFROM);
        if (FUNC_MAVLETTICK()) return false;
        const uint64_t ENTRIES = FUNC_MAVLETENTRIES();
        if (!FUNC_EVALSTEPINTO(TEXT, &GROUPS, NEXT)) {
            if (QUIETEND) *QUIETEND = FUNC_MAVLETENTRIES() == ENTRIES && !FUNC_MAVLETSTOPPED();
            return false;
        }
    }
    OUT = FUNC_REWRITEAFTER(std::move(NEXT), QUIETEND);
    if (OUT != TEXT) return true;
    if (QUIETEND) *QUIETEND = false;
    return false;
}

bool FUNC_INTERNALEVALINTO(const std::string& TEXT, std::string& OUT, bool* QUIETEND) {
    if (QUIETEND) *QUIETEND = false;
    const MAVLETEVALUATION EVALUATION;
    std::string VALUE;
    bool CHANGED = false;
    if (!EVALUATION.OK) {
        // Stopped: the text comes back.
    } else if (FUNC_PLAINARITHMETICVALUE(TEXT, VALUE)) {
        // As FUNC_INTERNALEVAL takes it.
        if (FUNC_MAVLETFITS(TEXT.size()) && !FUNC_MAVLETTICK()) {
            if (!FUNC_MAVLETTICK()) FUNC_MAVLETFITS(VALUE.size());
            CHANGED = true;
        }
    } else {
        CHANGED = FUNC_REWRITEINTO(TEXT, VALUE, QUIETEND);
    }
    if (FUNC_MAVLETSTOPPED()) {
        if (QUIETEND) *QUIETEND = false;
        if (EVALUATION.OUTERMOST) {
            VALUE = FUNC_MAVLETSTOPVALUE();
            CHANGED = true;
        }
    }
    if (!CHANGED || VALUE == TEXT) return false;
    OUT = std::move(VALUE);
    return true;
}

std::string FUNC_EVALSTEP(const std::string& TEXT, GROUPMEMORY* GROUPS) {
    std::string OUT;
    if (FUNC_EVALSTEPINTO(TEXT, GROUPS, OUT)) return OUT;
    return TEXT;
}

bool FUNC_EVALSTEPINTO(const std::string& TEXT, GROUPMEMORY* GROUPS, std::string& OUT) {
    if (FUNC_MAVLETSTOPPED()) return false;
    // Whether the step produced a text (in OUT); an empty one counts as none.
    bool PRODUCED = false;
    // Unless a call or group is replaced below, the next text is new to
    // the group search.
    bool SPLICED = false;
    struct FORGETTING {
        GROUPMEMORY* G;
        const bool& KEEP;
        ~FORGETTING() {
            if (G && !KEEP) G->FORGET();
        }
    } const FORGET{GROUPS, SPLICED};

    // 1. Variables.
    if (VARIABLELISTSIZE > 0 && FUNC_SUBSTITUTEINTO(TEXT, OUT)) PRODUCED = !OUT.empty();

    // 2. The innermost group, its name, the text in front and behind.
    if (!PRODUCED) {
        const int64_t START = GROUPS ? GROUPS->FIND(TEXT) : FUNC_FINDMOSTEMBEDDED(TEXT);
        if (START < 1) {
            // 3. No group: operators, then the elements of a leading vector.
            if (FUNC_OPERATORSTEPSINTO(TEXT, OUT)) {
                if (OUT.empty()) return true;
                PRODUCED = true;
            } else if (FUNC_TYPECHECK(TEXT) == "vector") {
                std::string T = FUNC_STRUCTUREEVAL(TEXT, "<", ">");
                if (T != TEXT) {
                    OUT = std::move(T);
                    PRODUCED = !OUT.empty();
                }
            }
        } else {
            const int64_t END = FUNC_FINDMATCHING(TEXT, "(", START);
            // A group without its partner ends the evaluation here.
            if (END < 1) return false;
            // The group, not copied when it is the whole text.
            const bool WHOLE = START == 1 && size_t(END) == TEXT.size();
            std::string GROUP;
            if (!WHOLE) GROUP = TEXT.substr(size_t(START - 1), size_t(END - START + 1));
            const std::string& G = WHOLE ? TEXT : GROUP;
            const int64_t NAMESTART = FUNC_SCANFORNAME(TEXT, START, "left");
            // The front (the text before the name, or before the group when
            // it has no name), the value, and the back after the group.
            auto SPLICE = [&](std::string&& VALUE) {
                const size_t VALUESIZE = VALUE.size();
                if (NAMESTART == 1 && size_t(END) == TEXT.size()) {
                    OUT = std::move(VALUE);
                } else {
                    OUT.clear();
                    OUT.reserve(size_t(NAMESTART - 1) + VALUE.size() + (TEXT.size() - size_t(END)));
                    OUT.append(TEXT, 0, size_t(NAMESTART - 1));
                    OUT += VALUE;
                    OUT.append(TEXT, size_t(END), std::string::npos);
                }
                if (GROUPS && OUT != "{null}") {
                    GROUPS->CHANGED(TEXT, size_t(NAMESTART - 1), size_t(END), VALUESIZE);
                    SPLICED = true;
                }
                PRODUCED = !OUT.empty();
            };
            if (NAMESTART == START) {
                // 4. A group without a name: a value in parentheses or a tuple.
                if (FUNC_COUNTELEMENTS(G, ",") == 1)
                    SPLICE(FUNC_INTERNALEVAL(FUNC_REMOVEWRAPPING(G, "()")));
                else
                    SPLICE(FUNC_STRUCTUREEVAL(G, "(", ")"));
            } else {
                // 5. A call: a user function as a text macro, else a built-in.
                const std::string NAME = TEXT.substr(size_t(NAMESTART - 1), size_t(START - NAMESTART));
                std::string BODY;
                if (FUNC_APPLYUSERFUNCTION(NAME, GROUP, BODY))
                    SPLICE(std::move(BODY));
                else
                    SPLICE(FUNC_FUNCTIONCRUNCH(NAME, std::move(GROUP)));
            }
        }
    }

    // 6. Nothing produced: the step changes nothing. 7. The empty value.
    if (!PRODUCED) {
        if (TEXT != "{null}") return false;
        OUT.clear();
        return true;
    }
    if (OUT == "{null}") OUT.clear();
    return OUT != TEXT;
}

std::string FUNC_STRUCTUREEVAL(const std::string& TEXT, const std::string& OPEN, const std::string& CLOSE) {
    const int64_t END = FUNC_FINDMATCHING(TEXT, OPEN, 1);
    // A structure without partner is left as it stands (its rest would be
    // the whole text again).
    if (END < 1) return TEXT;
    // The structure is the text itself when nothing follows it.
    std::string PART;
    if (size_t(END) < TEXT.size()) PART = TEXT.substr(0, size_t(END));
    const std::string& STRUCTURE = size_t(END) < TEXT.size() ? PART : TEXT;
    std::string COLLECTED;
    COLLECTED.reserve(TEXT.size() + 16);
    COLLECTED = OPEN;
    if (FUNC_COUNTELEMENTS(STRUCTURE, ",") == 1) {
        COLLECTED += FUNC_INTERNALEVAL(FUNC_REMOVEWRAPPING(STRUCTURE, OPEN + CLOSE));
    } else {
        std::vector<std::string> ELEMENTS = FUNC_SPLITELEMENTS(STRUCTURE, ",");
        for (size_t K = 0; K < ELEMENTS.size() && !FUNC_MAVLETSTOPPED(); K++) {
            if (K > 0) COLLECTED += ',';
            COLLECTED += FUNC_INTERNALEVAL(std::move(ELEMENTS[K]));
        }
    }
    COLLECTED += CLOSE;
    if (size_t(END) < TEXT.size()) COLLECTED += FUNC_INTERNALEVAL(TEXT.substr(size_t(END)));
    return COLLECTED;
}
