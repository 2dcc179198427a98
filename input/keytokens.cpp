// The key-token queue, the typed character and the key click. Every key
// event travels as a key token ("$" + its code, a minus sign first for a
// release; a key event of the platform ends it in "~" + the bits of the
// modifier keys down at the event) through KEYBUFFER to the dispatcher
// (app/dispatcher.cpp), which takes one token per call. Local keys, F2's
// typed name and the keystroke messages of a remote copy all take this one
// path.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

void SUB_ADDKEYHITTOKEYBUFFER(int32_t CODE, int32_t MODIFIERS) {
    KEYBUFFER += "$" + FormatNumberPlain(CODE);
    if (MODIFIERS >= 0) KEYBUFFER += "~" + std::to_string(MODIFIERS);
}

void SUB_ADDSTRINGTOKEYBUFFER(const std::string& TEXT) {
    for (const char C : TEXT) KEYBUFFER += "$" + std::to_string(static_cast<unsigned char>(C));
}

int32_t FUNC_TAKEKEYTOKEN(int32_t* MODIFIERS) {
    if (MODIFIERS) *MODIFIERS = -1;
    if (KEYBUFFER.empty()) return 0;
    // The first character is the "$" of the first token; the token's digits
    // run up to the next "$", where the rest of the queue begins.
    const size_t NEXT = KEYBUFFER.find('$', 1);
    std::string DIGITS = KEYBUFFER.substr(1, NEXT == std::string::npos ? std::string::npos : NEXT - 1);
    if (NEXT == std::string::npos) {
        KEYBUFFER.clear();
    } else {
        KEYBUFFER.erase(0, NEXT);
    }
    // The modifier bits after "~", in decimal as SUB_ADDKEYHITTOKEYBUFFER
    // writes them; other text after "~", or a bit that no modifier key
    // holds (garbage from a peer), makes the token count as bringing none.
    if (const size_t MARK = DIGITS.find('~'); MARK != std::string::npos) {
        const std::string BITS = DIGITS.substr(MARK + 1);
        DIGITS.erase(MARK);
        int32_t VALUE = -1;
        const auto [END, ERROR] = std::from_chars(BITS.data(), BITS.data() + BITS.size(), VALUE);
        const bool WHOLE = ERROR == std::errc() && END == BITS.data() + BITS.size() && std::to_string(VALUE) == BITS;
        if (MODIFIERS && WHOLE && VALUE >= 0 && (VALUE & ~AllModifiers()) == 0) *MODIFIERS = VALUE;
    }
    // Rounded to the nearest whole number, ties to even. A number that does
    // not fit a key code (possible in a remote message) is consumed as 0.
    const long double VALUE = std::nearbyint(ParseNumber(DIGITS));
    if (!(VALUE >= std::numeric_limits<int32_t>::min() && VALUE <= std::numeric_limits<int32_t>::max())) return 0;
    return static_cast<int32_t>(VALUE);
}

namespace {

// Overwrite: C takes the place of the character at cursor 1, and cursor 1
// moves on. In a tab that holds UTF-8 bytes a character of several bytes
// replaces the whole character there, its following bytes too.
void SUB_OVERWRITECHARACTER(const std::string& C) {
    const bool SEQUENCE = FUNC_ACTIVEFORM().UTF8KEPT;
    SUB_WRITECELL(ID1, C);
    ID1 = FUNC_NTHP(ID1, 2);
    const auto FOLLOWING = [](int32_t K) { return (static_cast<unsigned char>(FUNC_CELLCONTENT(K)) & 0xC0) == 0x80; };
    while (SEQUENCE && FUNC_NEXTCELL(ID1) != EOC && FOLLOWING(ID1)) {
        ID2 = ID1;
        SUB_KEYDEL();
    }
    if (C.size() > 1) SUB_INSERTSTRING(C.substr(1), ID1);
}

}  // namespace

void SUB_TYPECHARACTER(int32_t CODE) {
    const bool ENTER = CODE == KEYBOARDENTER;
    // Printable ASCII and the code page 437 characters 128 to 255 (keys
    // beyond ASCII: é arrives as 130).
    if (!ENTER && (CODE < 32 || CODE == 127 || CODE > 255)) return;
    // The character without blanks: the space bar gives the empty text,
    // which the chain keeps as one blank.
    const std::string SHOWN = ENTER ? CR : CODE == 32 ? std::string() : std::string(1, static_cast<char>(CODE));
    // In a tab that holds a UTF-8 file as bytes, é goes in as its two bytes.
    const std::string C = CODE > 127 ? FUNC_TYPEDFORTAB(static_cast<char>(CODE)) : SHOWN;

    const bool TEXTCELL = ID1 > BOC && ID1 < EOC && FUNC_CELLIDENTITY(ID1) == ID1;
    if (INSERTKEYTOGGLE == 1 && TEXTCELL && FUNC_NEXTCELL(ID1) != EOC) {
        SUB_OVERWRITECHARACTER(C);
    } else {
        // On the last cell of the text a typed character is always inserted.
        SUB_INSERTSTRING(C, ID1);
    }
    // A line end closes the typed run it ends.
    SUB_HISTORYTYPED(ENTER);
    STATUSMESSAGE = "Received: " + (ENTER ? std::string("~") : SHOWN.empty() ? std::string("_") : SHOWN);

    // CURSOR1 still holds cursor 1's cell of the layout made before the key.
    if (TEXTWRAPPING == 2 && CURSOR1.X - PADLEFT == TEXTWIDTH) HSCROLL++;
    if (ENTER && TEXTWRAPPING == 2) HSCROLL = 1;
    if (ENTER && CURSOR1.Y == TEXTHEIGHT - 1) {
        SUB_KEYDWNARROW();
        SUB_KEYHOME();
    }
}

void SUB_SOUNDKEYPRESS(double FREQUENCY, double DURATION) {
    if (FREQUENCY > 0 && DURATION > 0) PlayTone(static_cast<float>(FREQUENCY), static_cast<float>(DURATION));
    StartTimer(KEYTIMER);
}

void SUB_SOUNDKEYRELEASE() {
    PlayTone(550.0f, 0.05f);
    StopTimer(KEYTIMER);
}
