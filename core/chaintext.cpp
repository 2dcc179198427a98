// Text as chain text: its length in cells and its conversion (TABs to four
// blanks, every line end to CR).
#include <cstring>
#include <string>

#include "core/chain.h"
#include "core/chainindex.h"

int64_t FUNC_CHAINTEXTLENGTH(const std::string& TEXT) {
    // Every character gives a cell, a TAB three more, and the LF of a CR LF
    // none (such pairs cannot overlap); TABs and CRs are found by memchr,
    // which passes over long runs without them at once.
    const char* const BEGIN = TEXT.data();
    const char* const END = BEGIN + TEXT.size();
    int64_t L = int64_t(TEXT.size());
    for (const char* P = BEGIN; (P = static_cast<const char*>(std::memchr(P, '\t', size_t(END - P)))); ++P) L += 3;
    for (const char* P = BEGIN; (P = static_cast<const char*>(std::memchr(P, '\r', size_t(END - P)))); ++P)
        if (P + 1 < END && P[1] == '\n') L -= 1;
    return L > 0 ? L : 1;
}

std::string FUNC_CHAINTEXT(const std::string& TEXT) {
    std::string OUT;
    OUT.reserve(TEXT.size() + 1);
    CHAINTEXTREADER READER(TEXT);
    do OUT += READER.NEXT();
    while (!READER.DONE());
    return OUT;
}

bool FUNC_CHAINTEXTINPLACE(std::string& TEXT) {
    if (TEXT.empty() || TEXT.find('\t') != std::string::npos) return false;
    // CR LF becomes CR and a lone LF becomes CR: the text can only shrink.
    char* const DATA = TEXT.data();
    const size_t N = TEXT.size();
    size_t OUT = 0;
    for (size_t I = 0; I < N;) {
        const void* AT = std::memchr(DATA + I, '\n', N - I);
        const size_t END = AT ? size_t(static_cast<const char*>(AT) - DATA) : N;
        if (OUT != I) std::memmove(DATA + OUT, DATA + I, END - I);
        OUT += END - I;
        if (END == N) break;
        // The LF follows a CR of the text only when the stretch before it
        // is not empty (its last character, just moved, is that CR).
        if (END == I || DATA[OUT - 1] != '\r') DATA[OUT++] = '\r';
        I = END + 1;
    }
    TEXT.resize(OUT);
    return true;
}
