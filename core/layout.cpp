// The text window: its geometry from the window's pixel size, the layout of
// the chain from the view start into screen rows in the three wrap modes,
// the view start one display row up, and the view start moved back after
// text went in at it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/chain.h"
#include "core/chainindex.h"
#include "core/parallel.h"
#include "core/view.h"
#include "platform/platform.h"

int16_t FONTWIDTH = 0;
int16_t FONTHEIGHT = 0;
int16_t TEXTWHITESPACETOGGLE = 0;
int16_t WINDOWWIDTH = 70;
int16_t WINDOWHEIGHT = 21;
int16_t TEXTWIDTH = 68;
int16_t TEXTHEIGHT = 19;
int16_t PADTOP = 1;
int16_t PADLEFT = 1;
int16_t PADBOTTOM = 1;
int16_t PADRIGHT = 1;
int16_t TEXTWRAPPING = 1;
int32_t HSCROLL = 1;
int32_t STARTINDEX = 1;
int16_t VISIBLELINES = 0;
std::vector<std::string> LINEASMAPPED(21);
bool ROWCUTTING = true;

namespace {

// Per element of LINEASMAPPED, a row laid out in part: its whole length
// (-1: the row is held whole), its first cell, the chain count it was laid
// out at and the characters LINEASMAPPED holds of it. Rows past the last
// laid-out one keep what an earlier layout left, as their texts do.
struct ROWCUT {
    int64_t LENGTH = -1;
    int32_t START = 0;
    uint64_t SERIAL = 0;
    size_t HELD = 0;
};
std::vector<ROWCUT> CUTS;

// Row J of LINEASMAPPED was written whole.
void SUB_ROWWHOLE(int32_t J) {
    if (static_cast<size_t>(J) < CUTS.size()) CUTS[static_cast<size_t>(J)].LENGTH = -1;
}

// The wrap mode as the layout reads it: 1 fluid, 2 none, anything else square.
int FUNC_WRAPMODE() { return TEXTWRAPPING == 1 || TEXTWRAPPING == 2 ? TEXTWRAPPING : 0; }

// The text box as the layout uses it: at least one column, and at least two
// rows so that one row is laid out.
int32_t FUNC_LAYOUTWIDTH() { return std::max<int32_t>(TEXTWIDTH, 1); }
int32_t FUNC_LAYOUTHEIGHT() { return std::max<int32_t>(TEXTHEIGHT, 2); }

// The cell after C; a link that leads outside the array ends the text.
inline int32_t FUNC_FOLLOW(int32_t C) {
    const int32_t N = FUNC_NEXTCELL(C);
    return (N > 0 && N <= EOC) ? N : EOC;
}

int16_t FUNC_TOSHORT(float V) {
    const float R = std::nearbyint(V);  // to nearest, ties to even
    return static_cast<int16_t>(std::clamp(R, -32768.0f, 32767.0f));
}

// Word wrap: a row of W characters or more is broken after its last blank,
// "-", ".", "_" or line-end marker; the characters after the break go to the
// carry. A row without one is cut at W characters.
void SUB_WORDWRAP(std::string& ROW, std::string& CARRY, int32_t W, char MARKER) {
    if (static_cast<int64_t>(ROW.size()) < W) return;
    for (size_t P = ROW.size(); P-- > 0;) {
        const char C = ROW[P];
        if (C == ' ' || C == '-' || C == '.' || C == '_' || C == MARKER) {
            CARRY.assign(ROW, P + 1, std::string::npos);
            ROW.resize(P + 1);
            return;
        }
    }
    ROW.resize(static_cast<size_t>(W));
    CARRY.clear();
}

// Lays out one row from the row start K with the carry of the row before:
// the row's text in ROW, its last cell in E, the next row's start in NEXTK,
// the carry out of it in CARRY; ATEND when the row reached the end of the
// text after a line end search (case that ends the layout). A row that
// takes the rest of the text keeps only the cells read before that was
// known; RESTLENGTH is then its whole length (else 0).
void SUB_LAYROW(int32_t K, std::string& CARRY, std::string& ROW, int32_t& E, int32_t& NEXTK, bool& ATEND, int32_t W,
                int64_t B, int MODE, char MARKER, int64_t& RESTLENGTH) {
    ROW.swap(CARRY);
    CARRY.clear();
    const int64_t ROOM = W - static_cast<int64_t>(ROW.size());
    E = K;
    NEXTK = K;
    ATEND = false;
    RESTLENGTH = 0;
    int32_t C = K;
    // The row's room is ROOM cells; without wrapping (mode 2) a row is one
    // line, as long as its CR lies fewer than B cells on, and otherwise takes
    // all the rest of the text. A line end or the end of the text within the
    // room ends the row early.
    const int64_t LIMIT = MODE == 2 ? B : ROOM - 1;
    bool REST = false;
    for (int64_t I = 0;; ++I) {
        const char CH = FUNC_CELLCONTENT(C);
        const int32_t NX = FUNC_FOLLOW(C);
        if (CH == '\r') {
            const bool LAST = NX == EOC;
            E = C;
            if (I == 0) {
                ROW += MARKER;
                NEXTK = LAST ? C : NX;
            } else if (I == LIMIT && MODE == 2) {
                REST = true;
            } else if (I == LIMIT && !LAST) {
                // The room ends exactly on the line's CR.
                if (MODE == 0) {
                    ROW += MARKER;
                    NEXTK = NX;
                } else {
                    E = FUNC_PREVCELL(C);
                    NEXTK = C;
                }
            } else {
                ROW += MARKER;
                if (LAST)
                    ATEND = true;
                else
                    NEXTK = NX;
            }
            break;
        }
        if (NX == EOC) {
            ROW += CH;
            E = C;
            if (I == 0)
                NEXTK = C;
            else
                ATEND = true;
            break;
        }
        if (I == LIMIT) {
            if (MODE == 2) {
                REST = true;
            } else {
                ROW += CH;
                E = C;
                NEXTK = NX;
            }
            break;
        }
        ROW += CH;
        C = NX;
    }
    if (REST) {
        // The rest of the text, as it stands in the chain (its CRs as they
        // are): only its length is taken; FUNC_MAPPEDPART reads the columns
        // that are shown. Held whole, it is read in runs of consecutive slots.
        const size_t HAD = ROW.size();
        const int64_t MORE = FUNC_LINEARCOUNT(C, EOC);
        if (ROWCUTTING) {
            RESTLENGTH = static_cast<int64_t>(HAD) + MORE;
        } else {
            ROW.resize(HAD + static_cast<size_t>(MORE));
            int32_t K = C;
            ROW.resize(HAD + FUNC_GATHERFORWARD(K, -1, ROW.data() + HAD, static_cast<size_t>(MORE)));
        }
        E = EOC;
        NEXTK = EOC;
    }
    if (MODE == 1) SUB_WORDWRAP(ROW, CARRY, W, MARKER);
}

// The last layout, kept to lay out the next one quickly when the view start
// only moved down by whole rows (as scrolling down does) and the chain did
// not change: rows are a function of their start cell and the carry into
// them.
struct LAYOUTCACHE {
    bool VALID = false;
    uint64_t SERIAL = 0;
    int32_t W = 0, H = 0;
    int MODE = 0;
    char MARKER = 0;
    int32_t START = 0;
    int32_t VL = 0;
    std::vector<std::string> ROWS;  // 1..VL
    std::vector<int32_t> ROWSTART;  // the cell each row starts at (-1: a carried word's own row)
    std::vector<int32_t> CARRYIN;   // characters carried into each row
    bool HASCUT = false;            // a row of it was laid out in part
    bool ENDED = false;             // the layout reached the end of the text
    int32_t FINALK = 0;             // otherwise: where the next row would start
    std::string FINALCARRY;         // and what it would carry
};
LAYOUTCACHE LASTLAYOUT;

// FUNC_BACKBREAKTO in wrap mode 0 from X, at position RX, to the position
// RT, through the index: a step goes back to the line end within the W
// cells before, else W cells (or to the first cell), so only the line ends
// matter, and a step lands on every line end it meets. False when the index
// cannot place a line end.
bool FUNC_SQUAREBACK(int32_t X, int64_t RX, int64_t RT, int64_t W, int32_t& RESULT) {
    int64_t AT = RX, CRS = 0;
    int32_t LINEEND = X;
    int64_t Q = RX;  // the position of LINEEND: the line end found last (X at first)
    while (AT > RT) {
        if (Q >= AT) {
            const int32_t P = FUNC_PREVCELL(LINEEND);
            LINEEND = FUNC_INTEXT(P) ? FUNC_NEARESTCR(P, false) : 0;
            Q = -1;
            if (LINEEND != 0 && !FUNC_LOCATECELL(LINEEND, Q, CRS)) return false;
        }
        const int64_t FROM = std::max<int64_t>(AT - W, 0);
        const int64_t NEXT = Q >= FROM ? Q : AT < W ? 0 : FROM;
        if (NEXT == AT) break;
        AT = NEXT;
    }
    RESULT = FUNC_NTHL(X, static_cast<int32_t>(RX - AT + 1));
    return true;
}

// The cells of the row that starts at T (W characters or more follow), as
// SUB_LAYROW and the word wrap make it, measured only: a CR within the room
// ends it (as the marker, or in mode 1 a CR on the last column starts the
// next row); else it takes W cells, in mode 1 cut after its last break
// character.
int64_t FUNC_ROWSTEP(const char* T, int64_t W, int MODE, char MARKER) {
    const void* CRAT = std::memchr(T, '\r', static_cast<size_t>(W));
    if (CRAT != nullptr) {
        const int64_t D = static_cast<const char*>(CRAT) - T;
        if (D == 0) return 1;
        if (D == W - 1) return MODE == 0 ? W : W - 1;
        return D + 1;
    }
    if (MODE == 1)
        for (int64_t Q = W; Q-- > 0;) {
            const char C = T[Q];
            if (C == ' ' || C == '-' || C == '.' || C == '_' || C == MARKER) return Q + 1;
        }
    return W;
}

// The row starts that follow the row start FROM in the N characters at T,
// one after another, up to the first that has fewer than W characters after
// it (included), in OUT. Several threads measure parts of T at once, each
// from the start of its part as if a row began there; a row that starts
// where one began in a part continues as that part measured it, so the
// rows are joined where the true ones meet the part's own, and measured
// one by one until they do.
void SUB_MEASUREROWS(const char* T, int64_t N, int64_t FROM, int64_t W, int MODE, char MARKER,
                     std::vector<int64_t>& OUT) {
    OUT.clear();
    // (Room made at once: page faults one at a time would cost more than
    // the measuring.)
    ReserveLargeRoom(OUT, static_cast<size_t>((N - FROM) / std::max<int64_t>(W / 2, 1) + 2));
    const int64_t PART = std::max<int64_t>(GATHERPART, 1);
    const int32_t PARTS = int32_t(std::clamp<int64_t>((N - FROM) / PART, 1, std::max<int32_t>(RENDERTHREADS, 1)));
    // Part B holds the row starts from EDGE(B) up to EDGE(B + 1).
    const auto EDGE = [&](int32_t B) { return FROM + (N - FROM) * B / PARTS; };
    // The parts' lists are kept for the next call (the program thread
    // alone measures): memory taken once, not at every read.
    static std::vector<std::vector<int64_t>> OWN;
    if (OWN.size() < static_cast<size_t>(PARTS)) OWN.resize(static_cast<size_t>(PARTS));
    const auto SUB_PART = [&](int32_t B) {
        std::vector<int64_t>& L = OWN[static_cast<size_t>(B)];
        L.clear();
        ReserveLargeRoom(L, static_cast<size_t>((EDGE(B + 1) - EDGE(B)) / std::max<int64_t>(W / 2, 1) + 2));
        int64_t AT = EDGE(B);
        L.push_back(AT);
        while (AT < EDGE(B + 1) && AT + W <= N) {
            AT += FUNC_ROWSTEP(T + AT, W, MODE, MARKER);
            L.push_back(AT);
        }
    };
    if (PARTS > 1)
        SUB_RUNBANDS(PARTS, SUB_PART);
    else
        SUB_PART(0);
    int64_t AT = FROM;  // the last true row start
    for (int32_t B = 0; B < PARTS; ++B) {
        const std::vector<int64_t>& L = OWN[static_cast<size_t>(B)];
        auto J = std::lower_bound(L.begin(), L.end(), AT);
        while (AT < EDGE(B + 1) && AT + W <= N) {
            if (J != L.end() && *J == AT) {
                OUT.insert(OUT.end(), J + 1, L.end());
                AT = L.back();
                break;
            }
            AT += FUNC_ROWSTEP(T + AT, W, MODE, MARKER);
            OUT.push_back(AT);
            while (J != L.end() && *J < AT) ++J;
        }
    }
}

}  // namespace

void SUB_INITTEXTWINDOW(int32_t WIDTH, int32_t HEIGHT) {
    const double FW = FONTWIDTH > 0 ? FONTWIDTH : 1;
    const double FH = FONTHEIGHT > 0 ? FONTHEIGHT : 1;
    WINDOWWIDTH = FUNC_TOSHORT(static_cast<float>(WIDTH / FW - (PADRIGHT + 1)));
    WINDOWHEIGHT = FUNC_TOSHORT(static_cast<float>(HEIGHT / FH - (PADBOTTOM + 1)));
    TEXTHEIGHT = static_cast<int16_t>(WINDOWHEIGHT - PADTOP - 1);
    TEXTWIDTH = static_cast<int16_t>(WINDOWWIDTH - PADLEFT - 1);
    LINEASMAPPED.assign(static_cast<size_t>(FUNC_LAYOUTHEIGHT()) + 2, std::string());
    CUTS.clear();
}

void SUB_MAPTEXT() {
    const int32_t W = FUNC_LAYOUTWIDTH();
    const int32_t H = FUNC_LAYOUTHEIGHT();
    const int64_t B = static_cast<int64_t>(W) * H;
    const int MODE = FUNC_WRAPMODE();
    const char MARKER = TEXTWHITESPACETOGGLE == 1 ? '~' : ' ';
    if (LINEASMAPPED.size() < static_cast<size_t>(H) + 2) LINEASMAPPED.resize(static_cast<size_t>(H) + 2);
    SUB_CHAINAUDIT();
    if (!FUNC_INTEXT(STARTINDEX)) STARTINDEX = FUNC_NEXTCELL(BOC);

    LAYOUTCACHE& L = LASTLAYOUT;
    static std::string ROW;
    std::string CARRY;
    int32_t K = STARTINDEX;
    int32_t J = 1;

    // The view start on the start of a later row of the last layout, with
    // nothing carried into that row: the rows from there on are the same.
    // (Not after a layout with a cut row; it is quickly laid out anew.)
    int32_t SHIFT = 0;
    if (L.VALID && !L.HASCUT && L.SERIAL == CHAINSERIAL && L.W == W && L.H == H && L.MODE == MODE &&
        L.MARKER == MARKER) {
        for (int32_t R = 2; R <= L.VL; ++R)
            if (L.ROWSTART[static_cast<size_t>(R)] == STARTINDEX && L.CARRYIN[static_cast<size_t>(R)] == 0) {
                SHIFT = R - 1;
                break;
            }
    }
    if (SHIFT > 0) {
        const int32_t KEPT = L.VL - SHIFT;
        for (int32_t R = 1; R <= KEPT; ++R) {
            const size_t FROM = static_cast<size_t>(R + SHIFT);
            L.ROWS[static_cast<size_t>(R)].swap(L.ROWS[FROM]);
            L.ROWSTART[static_cast<size_t>(R)] = L.ROWSTART[FROM];
            L.CARRYIN[static_cast<size_t>(R)] = L.CARRYIN[FROM];
            LINEASMAPPED[static_cast<size_t>(R)] = L.ROWS[static_cast<size_t>(R)];
            SUB_ROWWHOLE(R);
        }
        J = KEPT + 1;
        L.START = STARTINDEX;
        if (L.ENDED) {
            L.VL = KEPT;
            VISIBLELINES = static_cast<int16_t>(KEPT);
            return;
        }
        // The last layout stopped with the text box full: go on from there.
        K = L.FINALK;
        CARRY = L.FINALCARRY;
    } else {
        L.VALID = true;
        L.SERIAL = CHAINSERIAL;
        L.W = W;
        L.H = H;
        L.MODE = MODE;
        L.MARKER = MARKER;
        L.START = STARTINDEX;
        L.ROWS.resize(static_cast<size_t>(H) + 2);
        L.ROWSTART.assign(static_cast<size_t>(H) + 2, -1);
        L.CARRYIN.assign(static_cast<size_t>(H) + 2, 0);
    }

    L.HASCUT = false;
    for (;;) {
        L.ROWSTART[static_cast<size_t>(J)] = K;
        L.CARRYIN[static_cast<size_t>(J)] = static_cast<int32_t>(CARRY.size());
        int32_t E = K;
        int32_t NEXTK = K;
        bool ATEND = false;
        int64_t RESTLENGTH = 0;
        SUB_LAYROW(K, CARRY, ROW, E, NEXTK, ATEND, W, B, MODE, MARKER, RESTLENGTH);
        if (RESTLENGTH > 0) {
            if (CUTS.size() < LINEASMAPPED.size()) CUTS.resize(LINEASMAPPED.size());
            CUTS[static_cast<size_t>(J)] = ROWCUT{RESTLENGTH, K, CHAINSERIAL, ROW.size()};
            L.HASCUT = true;
        } else {
            SUB_ROWWHOLE(J);
        }
        LINEASMAPPED[static_cast<size_t>(J)] = ROW;
        L.ROWS[static_cast<size_t>(J)].swap(ROW);
        J++;
        if (ATEND) {
            // The word carried out of the last row gets a row of its own.
            if (!CARRY.empty()) {
                LINEASMAPPED[static_cast<size_t>(J)] = CARRY;
                SUB_ROWWHOLE(J);
                L.ROWS[static_cast<size_t>(J)] = CARRY;
                L.ROWSTART[static_cast<size_t>(J)] = -1;
                J++;
            }
            L.ENDED = true;
            break;
        }
        if (J >= H || NEXTK == E) {
            L.ENDED = NEXTK == E;
            L.FINALK = NEXTK;
            L.FINALCARRY = CARRY;
            break;
        }
        K = NEXTK;
    }
    L.VL = J - 1;
    VISIBLELINES = static_cast<int16_t>(J - 1);
}

bool FUNC_ROWISCUT(int32_t ROW) {
    return ROW >= 1 && static_cast<size_t>(ROW) < LINEASMAPPED.size() && static_cast<size_t>(ROW) < CUTS.size() &&
           CUTS[static_cast<size_t>(ROW)].LENGTH >= 0 &&
           LINEASMAPPED[static_cast<size_t>(ROW)].size() == CUTS[static_cast<size_t>(ROW)].HELD;
}

int64_t FUNC_MAPPEDLENGTH(int32_t ROW) {
    if (ROW < 1 || static_cast<size_t>(ROW) >= LINEASMAPPED.size()) return 0;
    return FUNC_ROWISCUT(ROW) ? CUTS[static_cast<size_t>(ROW)].LENGTH
                              : static_cast<int64_t>(LINEASMAPPED[static_cast<size_t>(ROW)].size());
}

std::string FUNC_MAPPEDPART(int32_t ROW, int64_t FROM, int64_t COUNT) {
    const int64_t LENGTH = FUNC_MAPPEDLENGTH(ROW);
    FROM = std::max<int64_t>(FROM, 0);
    COUNT = std::min(COUNT, LENGTH - FROM);
    if (COUNT <= 0) return std::string();
    const std::string& HELD = LINEASMAPPED[static_cast<size_t>(ROW)];
    if (FROM + COUNT <= static_cast<int64_t>(HELD.size()))
        return HELD.substr(static_cast<size_t>(FROM), static_cast<size_t>(COUNT));
    // Past the part held, from the chain as the layout found it; a chain
    // changed since leaves only the part held.
    const ROWCUT& CUT = CUTS[static_cast<size_t>(ROW)];
    if (CUT.SERIAL != CHAINSERIAL || !FUNC_INTEXT(CUT.START)) {
        if (FROM >= static_cast<int64_t>(HELD.size())) return std::string();
        return HELD.substr(static_cast<size_t>(FROM));
    }
    std::string OUT(static_cast<size_t>(COUNT), ' ');
    int32_t K = FUNC_NTHP(CUT.START, static_cast<int32_t>(FROM + 1));
    OUT.resize(FUNC_GATHERFORWARD(K, -1, OUT.data(), OUT.size()));
    return OUT;
}

namespace {
// The row starts measured ahead, kept from one row stream to the next.
std::vector<int64_t> SPAREAHEAD;
}  // namespace

ROWSTREAM::ROWSTREAM(int32_t FROM)
    : START(FROM),
      READ(FROM),
      W(FUNC_LAYOUTWIDTH()),
      MODE(FUNC_WRAPMODE()),
      MARKER(TEXTWHITESPACETOGGLE == 1 ? '~' : ' ') {
    int64_t CRS = 0;
    if (FUNC_INTEXT(FROM) && FUNC_LOCATECELL(FROM, RANKSTART, CRS)) {
        TOTAL = TEXTCELLS - RANKSTART;
    } else {
        RANKSTART = -1;
        TOTAL = FUNC_INTEXT(FROM) ? FUNC_LINEARCOUNT(FROM, EOC) : 0;
    }
    if (!FUNC_INTEXT(FROM)) READ = EOC;
    AHEAD.swap(SPAREAHEAD);
    AHEAD.clear();
}

ROWSTREAM::~ROWSTREAM() { AHEAD.swap(SPAREAHEAD); }

void ROWSTREAM::SUB_READON() {
    AHEAD.clear();
    AHEADAT = 0;
    const int64_t END = BUFFROM + static_cast<int64_t>(FUNC_HELDSIZE());
    if (ROWSTART > END) {
        // The rows passed a stretch that was not read: reading goes on from
        // the row start.
        BUF.clear();
        VIEW = nullptr;
        BUFFROM = ROWSTART;
        READ = RANKSTART >= 0 ? FUNC_CELLATRANK(RANKSTART + ROWSTART) : EOC;
    } else if (VIEW != nullptr) {
        VIEW += ROWSTART - BUFFROM;
        VIEWSIZE -= static_cast<size_t>(ROWSTART - BUFFROM);
        BUFFROM = ROWSTART;
    } else {
        BUF.erase(0, static_cast<size_t>(ROWSTART - BUFFROM));
        BUFFROM = ROWSTART;
    }
    if (READ == EOC) return;
    if (MODE == 0 && RANKSTART >= 0 && std::memchr(FUNC_HELD(), '\r', FUNC_HELDSIZE()) == nullptr) {
        // Square rows are cut by line ends only: up to a line end far ahead
        // (GATHERPART / 16 cells or more), found through the index, they are
        // W cells each and need no reading.
        const int64_t AT = BUFFROM + static_cast<int64_t>(FUNC_HELDSIZE());
        const int32_t LINEEND = FUNC_NEARESTCR(READ, true);
        int64_t RANK = TEXTCELLS, CRS = 0;
        if (LINEEND == 0 || FUNC_LOCATECELL(LINEEND, RANK, CRS)) {
            const int64_t Q = RANK - RANKSTART;
            if (Q - AT >= std::max<int64_t>(GATHERPART / 16, 1) && ROWSTART + W <= Q) {
                CLEARTO = Q;
                return;
            }
        }
    }
    // The first read takes 2 x GATHERPART characters, every further one 4 x
    // GATHERPART: pieces that several threads read and measure.
    const int64_t PART = std::max<int64_t>(GATHERPART, 1);
    const size_t HAD = FUNC_HELDSIZE();
    const size_t WANT = static_cast<size_t>(std::max<int64_t>((READS++ == 0 ? 2 : 4) * PART, 4 * int64_t(W)));
    // Where the chain keeps the text in one stretch (a text as it was
    // loaded) the rows read it in place: nothing is copied.
    if (HAD == 0 || VIEW != nullptr) {
        int32_t K = READ;
        size_t GOT = 0;
        const char* SPAN = FUNC_SPANFORWARD(K, WANT, GOT);
        if (SPAN != nullptr && (HAD == 0 || SPAN == VIEW + VIEWSIZE)) {
            if (HAD == 0) VIEW = SPAN;
            VIEWSIZE = HAD + GOT;
            READ = K;
        } else if (VIEW != nullptr) {
            // The stretch ends: what is held of it is copied, the rest read.
            BUF.assign(VIEW, VIEWSIZE);
            VIEW = nullptr;
        }
    }
    if (VIEW == nullptr) {
        BUF.reserve(static_cast<size_t>(4 * PART + 8 * int64_t(W)));
        BUF.resize(HAD + WANT);
        BUF.resize(HAD + FUNC_GATHERFORWARD(READ, -1, BUF.data() + HAD, WANT));
    }
    // A long piece is measured ahead by several threads at once.
    if (static_cast<int64_t>(FUNC_HELDSIZE()) >= 2 * PART && RENDERTHREADS > 1) {
        SUB_MEASUREROWS(FUNC_HELD(), static_cast<int64_t>(FUNC_HELDSIZE()), 0, W, MODE, MARKER, AHEAD);
        for (int64_t& AT : AHEAD) AT += BUFFROM;
    }
}

bool ROWSTREAM::NEXT() {
    // A row reads at most W cells from its start; with more than W cells
    // after them the text's last cell plays no part in it.
    if (MODE == 2 || ROWSTART + 2 * int64_t(W) + 2 > TOTAL) return false;
    for (int PASS = 0; PASS < 2; ++PASS) {
        if (MODE == 0 && ROWSTART + W <= CLEARTO) {
            // No line end from the row start up to CLEARTO.
            ROWSTART += W;
            return true;
        }
        if (AHEADAT < AHEAD.size()) {
            ROWSTART = AHEAD[AHEADAT++];
            return true;
        }
        if (ROWSTART + W <= BUFFROM + static_cast<int64_t>(FUNC_HELDSIZE())) break;
        if (PASS == 1) return false;
        SUB_READON();
    }
    ROWSTART += FUNC_ROWSTEP(FUNC_HELD() + (ROWSTART - BUFFROM), W, MODE, MARKER);
    return true;
}

int64_t ROWSTREAM::FUNC_ROWSBEFORE(int64_t D, int64_t KEEP) {
    // The starts of the last rows met, kept as far back as the answer lies.
    std::vector<int64_t> RING(static_cast<size_t>(KEEP) + 1, 0);
    int64_t ROW = 0;
    while (NEXT()) {
        if (ROWSTART > D) break;
        ROW++;
        RING[static_cast<size_t>(ROW) % RING.size()] = ROWSTART;
    }
    const int64_t GOAL = ROW - KEEP;
    return GOAL < 1 ? -1 : RING[static_cast<size_t>(GOAL) % RING.size()];
}

int32_t ROWSTREAM::FUNC_CELL() const {
    return FUNC_NTHP(START, static_cast<int32_t>(std::min<int64_t>(ROWSTART + 1, int64_t(EOC) + 1)));
}

int32_t FUNC_BACKBREAK(int32_t ID) {
    if (!FUNC_INARRAY(ID)) return ID;
    const int MODE = FUNC_WRAPMODE();
    const int32_t W = FUNC_LAYOUTWIDTH();
    int32_t K = ID;
    int32_t BREAK = 0;
    int64_t LENGTH = 0;
    for (;;) {
        if (K == BOC) break;
        const int32_t P = FUNC_PREVCELL(K);
        if (P == BOC) {
            BREAK = K;
            break;
        }
        if (!FUNC_INARRAY(P)) break;
        K = P;
        const char C = FUNC_CELLCONTENT(K);
        LENGTH++;
        if (MODE == 2 && LENGTH >= WALKDIRECT && C != '\r' && FUNC_INTEXT(K)) {
            // Without wrapping the walk goes on to the line end before K, or
            // to the first cell: over a long line the index finds it.
            const int32_t LINEEND = FUNC_NEARESTCR(K, false);
            return LINEEND != 0 ? LINEEND : FUNC_NEXTCELL(BOC);
        }
        if (MODE == 1 && (C == ' ' || C == '\r')) BREAK = K;
        if (MODE != 2 && LENGTH == W) break;
        if (C == '\r') break;
    }
    if (BREAK != 0) K = BREAK;
    return K;
}

void SUB_VIEWAFTERINSERT(int32_t K) {
    if (K != STARTINDEX) return;
    const int32_t TIMES = TEXTHEIGHT / 2;
    for (int32_t I = 0; I < TIMES; ++I) STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
}

int32_t FUNC_BACKBREAKTO(int32_t X, int32_t TARGET) {
    const int MODE = FUNC_WRAPMODE();
    const int64_t W = FUNC_LAYOUTWIDTH();
    int64_t RX = 0, RT = 0, CRS = 0;
    if (MODE == 2 && FUNC_LOCATECELL(X, RX, CRS) && FUNC_LOCATECELL(TARGET, RT, CRS)) {
        // Without wrapping a step goes back to the line end before X, or to
        // the first cell: the index finds it.
        while (RX > RT) {
            const int32_t P = FUNC_PREVCELL(X);
            if (!FUNC_INTEXT(P)) break;  // X is the first cell
            const int32_t LINEEND = FUNC_NEARESTCR(P, false);
            const int32_t Y = LINEEND != 0 ? LINEEND : FUNC_NEXTCELL(BOC);
            if (!FUNC_LOCATECELL(Y, RX, CRS)) break;
            X = Y;
        }
        return X;
    }
    int64_t CRSX = 0, CRST = 0;
    if (MODE == 2 || !FUNC_LOCATECELL(X, RX, CRSX) || !FUNC_LOCATECELL(TARGET, RT, CRST) || RX - RT < 4096) {
        while (X != TARGET) {
            const int32_t Y = FUNC_BACKBREAK(X);
            if (Y == X || !FUNC_INTEXT(Y)) break;
            for (int32_t K = Y; K != X; K = FUNC_NEXTCELL(K))
                if (K == TARGET) return Y;
            X = Y;
        }
        return X;
    }
    int32_t SQUARE = 0;
    if (MODE == 0 && (CRSX - CRST) << 12 <= RX - RT && FUNC_SQUAREBACK(X, RX, RT, W, SQUARE)) return SQUARE;
    // Every step goes back at most W cells, so the text from W cells before
    // TARGET up to X is all that the steps read.
    // (A text kept by the key is read in place.)
    const int64_t LO = std::max<int64_t>(0, RT - W - 2);
    std::string READ;
    const char* T = FUNC_KEPTSPAN(LO, RX - LO + 1);
    if (T == nullptr) {
        READ.resize(static_cast<size_t>(RX - LO + 1));
        int32_t K = X;
        if (FUNC_GATHERBACKWARD(K, -1, READ.data(), READ.size()) != READ.size()) return X;
        T = READ.data();
    }
    int64_t AT = RX;
    while (AT > RT) {
        // FUNC_BACKBREAK from the position AT, on the text read: the walk
        // back over at most W cells stops at a CR (the result), or reaches
        // the first cell (the result); else it ends W cells back, where in
        // mode 1 the farthest-back blank of the walk is the result.
        const int64_t FROM = std::max<int64_t>(AT - W, 0);
        const char* WINDOW = T + (FROM - LO);
        const void* LINEEND = memrchr(WINDOW, '\r', static_cast<size_t>(AT - FROM));
        int64_t NEXT = FROM;
        if (LINEEND != nullptr) {
            NEXT = FROM + (static_cast<const char*>(LINEEND) - WINDOW);
        } else if (AT < W) {
            NEXT = 0;
        } else if (MODE == 1) {
            const void* BLANK = std::memchr(WINDOW, ' ', static_cast<size_t>(AT - FROM));
            if (BLANK != nullptr) NEXT = FROM + (static_cast<const char*>(BLANK) - WINDOW);
        }
        if (NEXT == AT) break;
        AT = NEXT;
    }
    return FUNC_NTHL(X, static_cast<int32_t>(RX - AT + 1));
}
