// Text encodings shared by the whole program: UTF-8 as other programs write
// it, and the editor's 8-bit text, whose bytes show as code page 437. Bytes
// 0-127 are ASCII both ways; the 128 upper bytes are the only other
// characters that have one byte each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes one UTF-8 sequence at S[I] (of N bytes); its length, or 0 when the
// bytes there are not valid UTF-8 (overlong, surrogate, too large, cut off).
size_t DecodeUtf8(const char* S, size_t N, size_t I, uint32_t& CP);
inline size_t DecodeUtf8(const std::string& TEXT, size_t I, uint32_t& CP) {
    return DecodeUtf8(TEXT.data(), TEXT.size(), I, CP);
}
// Decodes UTF8 and hands each code point to PUT(CP, OUT), which appends what
// it makes of it to OUT; bytes that are not UTF-8 count as Latin-1
// characters. The text made is returned.
template <class PUTTER>
std::string RecodeUtf8(const std::string& UTF8, PUTTER PUT) {
    std::string OUT;
    OUT.reserve(UTF8.size());
    for (size_t I = 0; I < UTF8.size();) {
        uint32_t CP;
        size_t LEN = DecodeUtf8(UTF8, I, CP);
        if (LEN == 0) {
            CP = (unsigned char)UTF8[I];
            LEN = 1;
        }
        I += LEN;
        PUT(CP, OUT);
    }
    return OUT;
}
// Appends code point CP (up to 0x10FFFF) as UTF-8.
void AppendUtf8(std::string& OUT, uint32_t CP);
// The character that byte C shows (control codes as their symbols, 0 blank).
uint32_t Cp437CodePoint(unsigned char C);
// The upper code page 437 byte (128-255) of code point CP; 0 when none.
unsigned char Cp437UpperByte(uint32_t CP);
// The ASCII stand-in of a character outside Latin-1 that texts commonly
// hold (typographic quotes and dashes, the ellipsis, the euro sign ...);
// nullptr when there is none.
const char* AsciiLookAlike(uint32_t CP);
// The characters a conversion put something else in for: how many, and
// what they became (each stand-in once, in the order met).
struct STANDINS {
    int64_t COUNT = 0;
    std::string AS[4];  // the first four different stand-ins
    int32_t KINDS = 0;  // how many different ones there were
};
// UTF-8 from other programs to the editor's 8-bit text: characters of code
// page 437 become their bytes (⌂ byte 127), others an ASCII look-alike
// (typographic quotes and dashes, the ellipsis ...), an unaccented letter or
// "?"; CR LF, LF and CR become CR. Bytes that are not UTF-8 are taken as
// Latin-1. The clipboard's paste and the shell prompts' output use it. The
// characters that got a stand-in are counted into MET when it is given.
std::string Utf8ToEditorText(const std::string& UTF8, STANDINS* MET = nullptr);
// UTF-8 from other programs as UTF-8 bytes with CR line ends (CR LF, LF and
// CR become CR); bytes that are not UTF-8 are taken as Latin-1 and made
// UTF-8, so the result is always valid UTF-8.
std::string Utf8WithEditorLineEnds(const std::string& UTF8);
// True when TEXT is valid UTF-8 and holds a character beyond ASCII.
bool IsUtf8BeyondAscii(const std::string& TEXT);
