// The body of the text window in the three print modes (fast: one colour
// pair; typo: words missing from the dictionary on red; default: bracket
// hues by nesting depth, the selection and the hits of the search terms),
// and the two cursors over it.
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "core/dictionary.h"
#include "core/tabs.h"
#include "core/view.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A character table: true for the characters of the given set.
using CHARSET = std::array<bool, 256>;

CHARSET FUNC_CHARSET(const std::string& MEMBERS) {
    CHARSET SET{};
    for (unsigned char C : MEMBERS) SET[C] = true;
    return SET;
}

// Words of the typo painter end at these characters.
const CHARSET DELIMITERS = FUNC_CHARSET(std::string(" !@#$%^&*()-_=+[{]}\\|;:',<.>/?") + '"');
// Brackets of the default painter: one level deeper, drawn in the hue of the
// depth, one level back. The colon and the double quote are in all three.
const CHARSET OPENINGSET = FUNC_CHARSET(std::string("([{:") + '"');
const CHARSET COLORSET = FUNC_CHARSET(std::string("()[]{}:") + '"');
const CHARSET CLOSINGSET = FUNC_CHARSET(std::string(")]}:") + '"');

// Cells farther than any view: cursor 2 past the view selects the rest of it.
constexpr int64_t BEYONDVIEW = std::numeric_limits<int64_t>::max() / 4;

// The part of a mapped row that the text box shows: from HSCROLL on, at most
// TEXTWIDTH characters.
std::string FUNC_SHOWNPART(const std::string& ROW) {
    const size_t FROM = size_t(std::max<int32_t>(HSCROLL, 1) - 1);
    if (FROM >= ROW.size() || TEXTWIDTH <= 0) return std::string();
    return ROW.substr(FROM, size_t(TEXTWIDTH));
}

// The shown part of mapped row I (a row laid out in part included).
std::string FUNC_SHOWNROW(int32_t I) {
    if (!FUNC_ROWISCUT(I)) return FUNC_SHOWNPART(LINEASMAPPED[size_t(I)]);
    if (TEXTWIDTH <= 0) return std::string();
    return FUNC_MAPPEDPART(I, int64_t(std::max<int32_t>(HSCROLL, 1)) - 1, TEXTWIDTH);
}

// The rows that the painters draw: 1 to VISIBLELINES, as far as they exist.
int32_t FUNC_PAINTEDROWS() {
    return std::clamp<int32_t>(VISIBLELINES, 0, std::max<int32_t>(int32_t(LINEASMAPPED.size()) - 1, 0));
}

// Collects neighbouring cells of one colour pair into one text call: the
// cells do not overlap, so the picture and the screen buffers are the same
// as with one call per cell.
struct CELLRUN {
    int32_t ROW = 0;
    int32_t COLUMN = 0;
    uint32_t FOREGROUND = 0;
    uint32_t BACKGROUND = 0;
    std::string TEXT;

    void SUB_FLUSH() {
        if (!TEXT.empty()) SUB_STRINGPRINT(COLUMN, ROW, TEXT, FOREGROUND, BACKGROUND);
        TEXT.clear();
    }
    void SUB_ADD(int32_t AT, const char* FROM, size_t LENGTH, uint32_t FORE, uint32_t BACK) {
        if (!TEXT.empty() && (FORE != FOREGROUND || BACK != BACKGROUND || AT != COLUMN + int32_t(TEXT.size())))
            SUB_FLUSH();
        if (TEXT.empty()) {
            COLUMN = AT;
            FOREGROUND = FORE;
            BACKGROUND = BACK;
        }
        TEXT.append(FROM, LENGTH);
    }
};

// A search term of the default painter with its next hit in the visible
// text (a position from 1, 0 for none).
struct SEARCHHIT {
    const std::string* TERM;
    int64_t HIT;
};

// The first position of TERM in VIS from position FROM on (positions from
// 1), 0 when there is none.
int64_t FUNC_FINDFROM(const std::string& VIS, const std::string& TERM, int64_t FROM) {
    if (FROM < 1) FROM = 1;
    if (FROM > int64_t(VIS.size())) return 0;
    const size_t AT = VIS.find(TERM, size_t(FROM - 1));
    return AT == std::string::npos ? 0 : int64_t(AT) + 1;
}

// A hit that ends at or before position K was passed without being drawn (it
// lay in a part of a row scrolled out of the box): the term's next hit that
// ends after K replaces it.
void SUB_SKIPPASTHITS(std::vector<SEARCHHIT>& HITS, const std::string& VIS, int64_t K) {
    for (SEARCHHIT& H : HITS) {
        const int64_t LENGTH = int64_t(H.TERM->size());
        if (H.HIT > 0 && H.HIT + LENGTH - 1 <= K)
            H.HIT = FUNC_FINDFROM(VIS, *H.TERM, std::max<int64_t>(H.HIT + 1, K - LENGTH + 2));
    }
}

}  // namespace

std::string FUNC_CURSORFACE(int32_t ID) {
    const std::string C = FUNC_CELLCHARACTER(ID);
    if (C == " ") return "_";
    if (C == "\r") return "~";
    return C;
}

std::string FUNC_PROJECTVISIBLE() {
    std::string VIS;
    const int32_t ROWS = FUNC_PAINTEDROWS();
    for (int32_t I = 1; I <= ROWS; I++) VIS += FUNC_MAPPEDPART(I, 0, FUNC_MAPPEDLENGTH(I));
    return VIS;
}

void SUB_PRINTBODYTEXTGENERAL() {
    if (PLAINPRINT == 1)
        SUB_PRINTBODYTEXTFAST();
    else if (TYPOPRINT == 1)
        SUB_PRINTBODYTEXTTYPO();
    else
        SUB_PRINTBODYTEXTDEFAULT();
}

void SUB_PRINTBODYTEXTFAST() {
    const int32_t ROWS = FUNC_PAINTEDROWS();
    for (int32_t I = 1; I <= ROWS; I++) SUB_STRINGPRINT(PADLEFT + 1, PADTOP + I, FUNC_SHOWNROW(I), TEXTFAST, TEXTBACK);
}

void SUB_PRINTBODYTEXTTYPO() {
    const int32_t ROWS = FUNC_PAINTEDROWS();
    CELLRUN RUN;
    std::string LOWER;
    for (int32_t I = 1; I <= ROWS; I++) {
        const std::string T = FUNC_SHOWNROW(I);
        RUN.ROW = PADTOP + I;
        int32_t X = PADLEFT + 1;
        size_t START = 0;
        while (START < T.size()) {
            size_t P = START;
            while (P < T.size() && !DELIMITERS[(unsigned char)T[P]]) P++;
            const size_t LENGTH = P - START;
            if (LENGTH > 0) {
                LOWER.assign(T, START, LENGTH);
                for (char& C : LOWER)
                    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
                const uint64_t SLOT = FUNC_HASHSTRING(LOWER, HASHPRIMEDICT);
                const bool KNOWN = FUNC_DICTIONARYKNOWS(SLOT);
                RUN.SUB_ADD(X, T.data() + START, LENGTH, TEXTFAST, KNOWN ? TEXTBACK : TEXTTYPO);
                X += int32_t(LENGTH);
            }
            if (P < T.size()) {
                RUN.SUB_ADD(X, T.data() + P, 1, TEXTFAST, TEXTBACK);
                X += 1;
            }
            START = P + 1;
        }
        RUN.SUB_FLUSH();
    }
}

void SUB_PRINTBODYTEXTDEFAULT() {
    const bool WHITESPACE = TEXTWHITESPACETOGGLE == 1;
    const bool STRUCTURE = STRUCTUREEFFECTSTOGGLE == 1;
    const int64_t SHIFT = int64_t(HSCROLL) - 1;
    // Selection bounds: the positions of the two cursors' characters in the
    // visible text.
    const int64_t C1 = int64_t(FUNC_FINDJUMPS(CURSOR1.X, CURSOR1.Y)) + SHIFT;
    const int64_t C2 = CURSOR2.X == -1 ? BEYONDVIEW : int64_t(FUNC_FINDJUMPS(CURSOR2.X, CURSOR2.Y)) + SHIFT;
    int64_t K = SHIFT;
    double HUE = 0;
    const int32_t TERMS = std::min<int32_t>(SEARCHTERMS, int32_t(SEARCHLIST.size()) - 1);
    int64_t LONGEST = 1;
    for (int32_t S = 1; S <= TERMS; S++) LONGEST = std::max<int64_t>(LONGEST, int64_t(SEARCHLIST[size_t(S)].size()));
    const int32_t ROWS = FUNC_PAINTEDROWS();
    // The visible text. A hit that colours a shown cell lies within LONGEST
    // cells of it, so of a row laid out in part the text takes its head (for
    // hits that begin in the rows above) and the shown columns with LONGEST
    // cells on each side; the SKIPPED cells after position GAP are left out.
    std::string VIS;
    int64_t SKIPPED = 0;
    int64_t GAP = 0;
    for (int32_t I = 1; I <= ROWS; I++) {
        if (!FUNC_ROWISCUT(I)) {
            VIS += LINEASMAPPED[size_t(I)];
            continue;
        }
        const int64_t LENGTH = FUNC_MAPPEDLENGTH(I);
        const int64_t HEAD = std::min<int64_t>(LENGTH, std::max<int64_t>(LONGEST, LINEASMAPPED[size_t(I)].size()));
        const int64_t FROM = SHIFT - LONGEST;
        const int64_t TO = std::min<int64_t>(LENGTH, SHIFT + std::max<int32_t>(TEXTWIDTH, 0) + LONGEST);
        if (SHIFT >= LENGTH) {
            VIS += FUNC_MAPPEDPART(I, 0, HEAD);
        } else if (FROM <= HEAD) {
            VIS += FUNC_MAPPEDPART(I, 0, TO);
        } else {
            VIS += FUNC_MAPPEDPART(I, 0, HEAD);
            GAP = int64_t(VIS.size());
            VIS += FUNC_MAPPEDPART(I, FROM, TO - FROM);
            SKIPPED = FROM - HEAD;
        }
    }
    // K counts positions in the whole visible text; the hits are found in
    // VIS. A position in the part left out stands for the last one before
    // it: no hit of VIS that ends after it colours a cell before it.
    auto FUNC_VISPOS = [&](int64_t P) {
        if (SKIPPED == 0 || P <= GAP) return P;
        return P <= GAP + SKIPPED ? GAP : P - SKIPPED;
    };
    // The first hit of every non-empty term; terms without a hit drop out.
    std::vector<SEARCHHIT> HITS;
    if (!WHITESPACE) {
        for (int32_t S = 1; S <= TERMS; S++) {
            const std::string& TERM = SEARCHLIST[size_t(S)];
            if (TERM.empty()) continue;
            const int64_t HIT = FUNC_FINDFROM(VIS, TERM, 1);
            if (HIT > 0) HITS.push_back(SEARCHHIT{&TERM, HIT});
        }
        SUB_SKIPPASTHITS(HITS, VIS, FUNC_VISPOS(K));
    }
    CELLRUN RUN;
    std::string ROW;
    for (int32_t I = 1; I <= ROWS; I++) {
        const bool CUT = FUNC_ROWISCUT(I);
        ROW = CUT ? std::string() : LINEASMAPPED[size_t(I)];
        if (WHITESPACE && !CUT && int32_t(ROW.size()) < TEXTWIDTH) ROW.append(size_t(TEXTWIDTH) - ROW.size(), '_');
        const std::string SHOWN = CUT ? FUNC_SHOWNROW(I) : FUNC_SHOWNPART(ROW);
        const int64_t ROWLENGTH = CUT ? FUNC_MAPPEDLENGTH(I) : int64_t(ROW.size());
        RUN.ROW = PADTOP + I;
        for (size_t J = 1; J <= SHOWN.size(); J++) {
            const unsigned char C = (unsigned char)SHOWN[J - 1];
            K += 1;
            if (STRUCTURE && OPENINGSET[C]) {
                HUE += SQRT02;
                if (HUE > 1) HUE -= 1;
            }
            double H = HUE + HUEROTATION;
            if (H > 1) H -= 1;
            const uint32_t FOREGROUND = COLORSET[C] ? FUNC_HINTERP(H, COLORLIST) : TEXTFAST;
            uint32_t BACKGROUND = TEXTBACK;
            const int64_t KV = FUNC_VISPOS(K);
            if (!WHITESPACE) {
                if (C1 < K && K < C2) BACKGROUND = TEXTHIGH;
                for (const SEARCHHIT& HIT : HITS)
                    if (HIT.HIT > 0 && HIT.HIT <= KV && KV < HIT.HIT + int64_t(HIT.TERM->size()))
                        BACKGROUND = TEXTSEARCHBACK;
            }
            RUN.SUB_ADD(PADLEFT + int32_t(J), SHOWN.data() + (J - 1), 1, FOREGROUND, BACKGROUND);
            if (!WHITESPACE) {
                // A hit whose last character this was gives way to the
                // term's next occurrence, overlapping ones included.
                for (SEARCHHIT& HIT : HITS)
                    if (HIT.HIT > 0 && HIT.HIT + int64_t(HIT.TERM->size()) == KV + 1)
                        HIT.HIT = FUNC_FINDFROM(VIS, *HIT.TERM, HIT.HIT + 1);
            }
            if (STRUCTURE && CLOSINGSET[C]) {
                HUE -= SQRT02;
                if (HUE < 0) HUE += 1;
            }
        }
        RUN.SUB_FLUSH();
        // K passes over the characters of the row that are not shown, so
        // that it stays the position in the visible text: the part right of
        // the box of a long unwrapped line, and in every wrap mode the part
        // left of column HSCROLL. (Rows that are shown whole add nothing.)
        K += ROWLENGTH - int64_t(SHOWN.size());
        if (!WHITESPACE) SUB_SKIPPASTHITS(HITS, VIS, FUNC_VISPOS(K));
    }
}

void SUB_PRINTCURSOR2() {
    if (!FUNC_CURSOR2INBOX()) return;
    SUB_STRINGPRINT(CURSOR2.X, CURSOR2.Y, FUNC_CURSORFACE(ID2), CURSORSTDFACE, CURSOR2BACK);
}

void SUB_PRINTCURSOR1() {
    SUB_STRINGPRINT(CURSOR1.X, CURSOR1.Y, FUNC_CURSORFACE(ID1), PackColor(0, 0, 0, 255),
                    ID1 == ID2 ? CURSORMIXEDBACK : CURSOR1BACK);
}

void SUB_PRINTMODECYCLE() {
    if (PLAINPRINT == 1) {
        PLAINPRINT = -1;
        TYPOPRINT = 1;
        STATUSMESSAGE = "Toggle typo print on";
    } else if (TYPOPRINT == 1) {
        PLAINPRINT = -1;
        TYPOPRINT = -1;
        STATUSMESSAGE = "Toggle default print";
    } else {
        PLAINPRINT = 1;
        TYPOPRINT = -1;
        STATUSMESSAGE = "Toggle plain print on";
    }
}
