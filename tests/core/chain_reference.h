// Yardsticks for the chain's tests: plain transcriptions of the chain's
// rules that walk the links cell by cell and search the free slots one by
// one, with none of the shortcuts of the editor's own routines. The tests
// compare the editor's routines against them on many random texts.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/view.h"
#include "render/render.h"

namespace reference {

// ---------------------------------------------------------------- walks on THECHAIN
inline int32_t NTHP(int32_t X, int32_t N) {
    // Walks N-1 links forward from X and returns the cell reached, but never steps onto EOC, so a
    // walk that runs past the text stops at its last cell; X equal to EOC, or N of 0 or less,
    // gives 0. With the text "abc", NTHP(FIRST(), 2) is the cell of 'b' and NTHP(FIRST(), 9) the
    // cell of 'c'.
    int32_t R = 0;
    if (X == EOC) return 0;
    int32_t K = X;
    int64_t C = 0;
    while (C < N) {
        C++;
        R = K;
        K = FUNC_NEXTCELL(R);
        if (K == EOC) break;
    }
    return R;
}

// NTHP's mirror: walks N-1 links backward and stops at the first cell after BOC; N of 0 or less
// gives 0.
inline int32_t NTHL(int32_t X, int32_t N) {
    int32_t R = 0;
    int32_t K = X;
    int64_t C = 0;
    while (C < N) {
        C++;
        R = K;
        K = FUNC_PREVCELL(R);
        if (K == BOC) break;
    }
    return R;
}

// Counts the links walked from A until B, EOC or LIMIT steps is reached, so A equal to B gives 0.
// The step onto EOC is counted: with "abc", LCPROTO(a, c, 99) is 2, and when B lies behind A the
// result is the walk to the end, here 3.
inline int32_t LCPROTO(int32_t A, int32_t B, int32_t LIMIT) {
    int32_t K = A;
    int32_t C = 0;
    while (K != B) {
        C++;
        K = FUNC_NEXTCELL(K);
        if (K == EOC) break;
        if (C == LIMIT) break;
    }
    return C;
}

// The limit is above the number of slots, so only B or EOC ends the walk.
inline int32_t LC(int32_t A, int32_t B) { return LCPROTO(A, B, EOC + 1); }

// The characters from A through B, both included; when B is not ahead of A the walk runs to the
// last text cell.
inline std::string PROJECTION(int32_t A, int32_t B) {
    if (A == B) return std::string(1, FUNC_CELLCONTENT(A));
    int32_t K = A;
    std::string S;
    for (;;) {
        S += FUNC_CELLCONTENT(K);
        if (K == B) break;
        if (FUNC_NEXTCELL(K) == EOC) break;
        K = FUNC_NEXTCELL(K);
    }
    return S;
}

// Same walk as PROJECTION, counting the '\r' cells with both ends included.
inline int32_t COUNTCR(int32_t A, int32_t B) {
    int32_t N = 0;
    int32_t K = A;
    for (;;) {
        if (FUNC_CELLCONTENT(K) == '\r') N++;
        if (K == B) break;
        if (FUNC_NEXTCELL(K) == EOC) break;
        K = FUNC_NEXTCELL(K);
    }
    return N;
}

// BOC and EOC are the head and tail slots, so the text lies strictly between them.
inline int32_t FIRST() { return FUNC_NEXTCELL(BOC); }
inline int32_t LAST() { return FUNC_PREVCELL(EOC); }
inline std::string TEXT() { return PROJECTION(FIRST(), LAST()); }
// The cells of the text in list order.
inline std::vector<int32_t> CELLS() {
    std::vector<int32_t> OUT;
    for (int32_t K = FIRST(); K != EOC; K = FUNC_NEXTCELL(K)) OUT.push_back(K);
    return OUT;
}

// ---------------------------------------------------------------- layout
inline int MODE() { return TEXTWRAPPING == 1 || TEXTWRAPPING == 2 ? TEXTWRAPPING : 0; }

// Walks back from ID one cell at a time. In mode 1 it remembers the farthest-back blank or '\r'
// passed. It stops after W cells (except in mode 2), at a '\r', or at the first text cell, which
// is then the answer. A remembered break wins over the stopping cell; ID equal to BOC gives BOC.
inline int32_t BACKBREAK(int32_t ID) {
    const int32_t W = TEXTWIDTH;
    int32_t K = ID;
    int32_t B = 0;
    int32_t COLLECTED = 0;  // the length of the text collected
    for (;;) {
        if (K == BOC) break;
        const int32_t P = FUNC_PREVCELL(K);
        if (P == BOC) {
            B = K;
            break;
        }
        K = P;
        const char C = FUNC_CELLCONTENT(K);
        COLLECTED++;
        if (MODE() == 1 && (C == ' ' || C == '\r')) B = K;
        if (MODE() != 2 && COLLECTED == W) break;
        if (C == '\r') break;
    }
    if (B != 0) K = B;
    return K;
}

// ROWS is sized H+2, so a carry row after the last full row still has a place.
struct LAYOUT {
    std::vector<std::string> ROWS;  // 1..VL (element 0 unused)
    int32_t VL = 0;
};

// The cells from K up to the cell before E, as characters.
inline std::string CELLSBEFORE(int32_t K, int32_t E) {
    std::string S;
    for (int32_t C = K; C != E; C = FUNC_NEXTCELL(C)) S += FUNC_CELLCONTENT(C);
    return S;
}

// The layout from STARTINDEX with the current geometry, wrap mode and marker.
inline LAYOUT MAPTEXT() {
    // Each pass starts a row with CARRY. M is the cell that fills the row's width, or EOC in mode
    // 2 or when that reaches the last cell. T is the line's end: the first '\r' or the last cell,
    // at most B steps on. D1 and D2 are their distances from K. The cases are: K itself ending the
    // line (a '\r' shows as MARKER); the width and the line end coinciding; the width reached
    // first; or the line ending first. U, the cell after T, is EOC on the text's final row.
    const int32_t W = TEXTWIDTH;
    const int32_t H = TEXTHEIGHT;
    const int64_t B = static_cast<int64_t>(W) * H;
    const int M0DE = MODE();
    const char MARKER = TEXTWHITESPACETOGGLE == 1 ? '~' : ' ';
    LAYOUT L;
    L.ROWS.assign(static_cast<size_t>(H) + 2, std::string());
    int32_t K = STARTINDEX;
    int32_t J = 1;
    std::string CARRY;
    int32_t U = 0;
    for (;;) {
        std::string ROW = CARRY;
        CARRY.clear();
        const int32_t N = W - static_cast<int32_t>(ROW.size());
        int32_t M;
        if (M0DE != 2) {
            M = NTHP(K, N);
            if (FUNC_NEXTCELL(M) == EOC) M = EOC;
        } else {
            M = EOC;
        }
        int32_t T = K;
        int64_t COUNT = 0;
        for (;;) {
            if (FUNC_CELLCONTENT(T) == '\r') break;
            if (FUNC_NEXTCELL(T) == EOC) break;
            T = FUNC_NEXTCELL(T);
            COUNT++;
            if (COUNT > B) break;
        }
        const int64_t D1 = M0DE == 2 ? LCPROTO(K, M, static_cast<int32_t>(B)) : LC(K, M);
        const int64_t D2 = LC(K, T);
        int32_t E;
        if (D2 == 0) {
            E = K;
            ROW += FUNC_CELLCONTENT(K) == '\r' ? MARKER : FUNC_CELLCONTENT(K);
            K = NTHP(E, 2);
        } else if (D1 == D2 && M0DE != 2) {
            if (M0DE == 0) {
                E = M;
                ROW += CELLSBEFORE(K, E) + MARKER;
                K = NTHP(E, 2);
            } else {
                E = FUNC_PREVCELL(M);
                ROW += CELLSBEFORE(K, M);
                K = NTHP(E, 2);
            }
        } else if (D1 <= D2) {
            E = M;
            ROW += PROJECTION(K, E);
            if (M0DE != 2)
                K = NTHP(E, 2);
            else
                K = E;
        } else {
            E = T;
            U = FUNC_NEXTCELL(E);
            if (U != EOC) {
                ROW += CELLSBEFORE(K, E) + MARKER;
                K = U;
            } else if (FUNC_CELLCONTENT(E) == '\r') {
                ROW += CELLSBEFORE(K, E) + MARKER;
            } else {
                ROW += CELLSBEFORE(K, E) + FUNC_CELLCONTENT(E);
            }
        }
        // Word wrap: once the row reaches the width, it is cut after its last ' ', '-', '.', '_'
        // or marker, and the cut-off characters become the next row's CARRY. With W=5, "ab cd"
        // becomes "ab " and carries "cd"; a row with no such character keeps its first W
        // characters and carries nothing.
        if (M0DE == 1 && static_cast<int32_t>(ROW.size()) >= W) {
            bool FOUND = false;
            for (int P = static_cast<int>(ROW.size()) - 1; P >= 0; --P) {
                const char C = ROW[static_cast<size_t>(P)];
                if (C == ' ' || C == '-' || C == '.' || C == '_' || C == MARKER) {
                    ROW = ROW.substr(0, static_cast<size_t>(P) + 1);
                    FOUND = true;
                    break;
                }
                CARRY = std::string(1, C) + CARRY;
            }
            if (!FOUND) {
                ROW = ROW.substr(0, static_cast<size_t>(W));
                CARRY.clear();
            }
        }
        L.ROWS[static_cast<size_t>(J)] = ROW;
        J++;
        // The text is exhausted: a pending carry still gets a row of its own.
        if (U == EOC) {
            if (!CARRY.empty()) {
                L.ROWS[static_cast<size_t>(J)] = CARRY;
                J++;
            }
            break;
        }
        // Rows stop once J reaches H; K equal to E means the pass made no progress.
        if (J == H) break;
        if (K == E) break;
    }
    L.VL = J - 1;
    return L;
}

// ---------------------------------------------------------------- cursor calibration
struct PLACED {
    VECTOR2I CURSOR1, CURSOR2;
    int32_t ID2;
};

// Calibration of the cell ID over the current LINEASMAPPED and VISIBLELINES,
// applied to copies of the cursors.
inline void CALIBRATE(int32_t ID, PLACED& P, int32_t ID1NOW) {
    // D is the link count from the row start K to ID. Whole row lengths are subtracted until D
    // falls inside row I, giving the 1-based column X. With rows of 4 and 3 and D=5, row 2 is the
    // one and X=2. X stays -1 when ID lies beyond the visible rows.
    auto ROWLEN = [](int32_t I) { return FUNC_MAPPEDLENGTH(I); };
    bool SHOWN = true;
    int32_t K = STARTINDEX;
    if (TEXTWRAPPING == 2 && HSCROLL > 1) K = NTHP(STARTINDEX, HSCROLL);
    const int64_t D = LC(K, ID);
    int64_t S = 0;
    int64_t X = -1;
    int32_t I = 1;
    for (; I <= VISIBLELINES; ++I) {
        if (S + ROWLEN(I) <= D)
            S += ROWLEN(I);
        else {
            X = D - S + 1;
            break;
        }
    }
    // The second cursor is hidden when its column lies past the end of the horizontally scrolled
    // row.
    if (ID == P.ID2 && ROWLEN(I) - HSCROLL + 1 < X) SHOWN = false;
    if (ID == ID1NOW) P.CURSOR1 = VECTOR2I{static_cast<int32_t>(PADLEFT + X), PADTOP + I};
    if (ID == P.ID2) {
        // When the first cursor is at or after the second, ID2 is pulled back to ID1 and takes the
        // same place.
        if (LC(STARTINDEX, ID1NOW) >= LC(STARTINDEX, P.ID2)) {
            P.ID2 = ID1NOW;
            P.CURSOR2 = P.CURSOR1;
        } else if (X == -1) {
            SHOWN = false;
        } else {
            P.CURSOR2 = VECTOR2I{static_cast<int32_t>(PADLEFT + X), PADTOP + I};
        }
    }
    if (!SHOWN) P.CURSOR2 = VECTOR2I{-1, -1};
}

// ---------------------------------------------------------------- a chain of its own
// A second chain kept by the plain rules: every slot holds its identity (0
// for a free slot), the free-slot search scans the array, growth
// re-dimensions by STEP slots (new slots all zero).
struct MODELCELL {
    // IDENTITY equals the slot's index while the slot is used and 0 while it is free.
    int32_t IDENTITY;
    int32_t NEXTCELL;
    int32_t PREVCELL;
    char CONTENT;
};

// Slot 0 is the head and slot EOC the tail; NEXTCELL and PREVCELL are slot indices.
struct MODEL {
    std::vector<MODELCELL> C = std::vector<MODELCELL>(65, MODELCELL{0, 0, 0, 0});
    int32_t EOC = 64;
    int32_t STEP = 64;

    // Scans from S up to EOC, then wraps round from 1 back to S; -1 means no free slot. The tail
    // holds its own index, so it is never chosen.
    int32_t NEXTOPEN(int32_t S) {
        for (int32_t I = S; I <= EOC; ++I)
            if (C[I].IDENTITY == 0) return I;
        for (int32_t I = 1; I <= S; ++I)
            if (C[I].IDENTITY == 0) return I;
        return -1;
    }
    // Moves the tail STEP slots further on and links the last text cell T to it; T of -1 (no
    // linked cell) is left untouched.
    void GROW() {
        const int32_t T = C[EOC].PREVCELL;
        EOC += STEP;
        C.resize(static_cast<size_t>(EOC) + 1, MODELCELL{0, 0, 0, 0});
        C[EOC].IDENTITY = EOC;
        if (T != -1) C[T].NEXTCELL = EOC;
        C[EOC].PREVCELL = T;
    }
    // With A=0 and B=EOC the whole chain is rebuilt after the head; otherwise the text goes in
    // before A, after A's previous cell. A tab becomes four blanks (one now, three pushed back),
    // "\r\n" and a lone '\n' each become '\r', and an empty text still places one blank cell. Each
    // free slot is searched from the previous cell, so "a\tb" takes six slots in order where they
    // are free.
    void ASSIMILATE(const std::string& TEXT, int32_t A, int32_t B) {
        const bool BUILD = A == 0 && B == EOC;
        int32_t P, S;
        if (BUILD) {
            P = 0;
            S = NEXTOPEN(1);
            C[S].PREVCELL = 0;
            C[0].NEXTCELL = S;
        } else {
            P = C[A].PREVCELL;
            S = NEXTOPEN(A);
            if (S == -1) {
                GROW();
                S = NEXTOPEN(A);
            }
        }
        std::string R = TEXT;
        for (;;) {
            std::string CH;
            if (!R.empty()) {
                CH = R.substr(0, 1);
                R.erase(0, 1);
            }
            if (CH == "\t") {
                CH = " ";
                R = "   " + R;
            } else if (CH == "\r") {
                if (!R.empty() && R[0] == '\n') R.erase(0, 1);
            } else if (CH == "\n") {
                CH = "\r";
            }
            C[S].IDENTITY = S;
            C[S].CONTENT = CH.empty() ? ' ' : CH[0];
            C[S].PREVCELL = P;
            C[P].NEXTCELL = S;
            if (!R.empty()) {
                P = S;
                S = NEXTOPEN(P);
                if (S == -1) {
                    GROW();
                    S = NEXTOPEN(P);
                }
                continue;
            }
            if (BUILD) {
                C[S].NEXTCELL = EOC;
                C[EOC].PREVCELL = S;
            } else {
                C[S].NEXTCELL = A;
                C[A].PREVCELL = S;
            }
            break;
        }
    }
    // Marks every slot free with links -1, then gives the head and tail their identities back
    // before the build.
    void INIT(const std::string& TEXT) {
        for (auto& X : C) X = MODELCELL{0, -1, -1, ' '};
        C[0].IDENTITY = 0;
        C[EOC].IDENTITY = EOC;
        ASSIMILATE(TEXT, 0, EOC);
    }
    void INSERT(const std::string& TEXT, int32_t K) { ASSIMILATE(TEXT, K, C[K].NEXTCELL); }
    // Frees A through B along the links, so B must be reachable from A, then joins A's predecessor
    // to the cell after B.
    void UNLINK(int32_t A, int32_t B) {
        const int32_t P = C[A].PREVCELL;
        int32_t X = A, N;
        for (;;) {
            N = C[X].NEXTCELL;
            C[X] = MODELCELL{0, -1, -1, ' '};
            if (X == B) break;
            X = N;
        }
        C[N].PREVCELL = P;
        C[P].NEXTCELL = N;
    }
};

// ---------------------------------------------------------------- random texts
inline std::string RANDOMTEXT(std::mt19937& G, int LENGTH, const std::string& ALPHABET) {
    // Uniform picks from ALPHABET, which must not be empty.
    std::string S;
    std::uniform_int_distribution<size_t> PICK(0, ALPHABET.size() - 1);
    for (int I = 0; I < LENGTH; ++I) S += ALPHABET[PICK(G)];
    return S;
}

}  // namespace reference
