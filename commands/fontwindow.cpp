// Font, background picture, window size and margin commands: "/font",
// "/fs", "/cyberbit", "/bgimg", "/widthpx", "/heightpx", "/pt", "/pb", "/pl"
// and "/pr". Each reports or changes one setting and rebuilds what depends
// on it. A change that would leave the text box without a column or a row
// (a font too large, a window too small, margins too wide) is taken back
// and reported, so the editor always has room to show the text.
#include <cmath>
#include <cstdint>
#include <string>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/view.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The argument read as a number and rounded to a whole number, ties to
// even; false when that number does not fit 16 bits.
bool FUNC_WHOLEARGUMENT(const std::string& ARGUMENT, int16_t& VALUE) {
    const double N = std::nearbyint(double(ParseNumber(ARGUMENT)));
    if (!(N >= INT16_MIN && N <= INT16_MAX)) return false;
    VALUE = int16_t(N);
    return true;
}

// The layers' font becomes HANDLE (0 the built-in font); the font it
// replaces is released once every layer has been made with the new one.
void SUB_SWITCHFONT(int32_t HANDLE) {
    FONTHANDLEOLD = FONTHANDLE;
    FONTHANDLE = HANDLE;
    SUB_REBUILDATWINDOWSIZE();
    if (FONTHANDLEOLD != 0 && FONTHANDLEOLD != FONTHANDLE) FreeFont(FONTHANDLEOLD);
}

// Loads FILE at SIZE pixels and draws with it. The status: DONE when the
// font is in use; when the file is no font, the built-in font is used; when
// its cells leave the text box no room in the window, the font in use
// stays. True when FILE at SIZE is now the font.
bool FUNC_USEFONTFILE(const std::string& FILE, int16_t SIZE, const std::string& DONE) {
    const int32_t HANDLE = LoadFont(FILE, SIZE, true);
    if (HANDLE == 0) {
        SUB_SWITCHFONT(0);
        STATUSMESSAGE = "Not a font: " + FILE;
        return false;
    }
    const int32_t PREVIOUS = FONTHANDLE;
    const int32_t WIDTH = GetImageWidth(SCRMAINHAND), HEIGHT = GetImageHeight(SCRMAINHAND);
    FONTHANDLEOLD = PREVIOUS;
    FONTHANDLE = HANDLE;
    SUB_REBUILDATWINDOWSIZE();
    if (!FUNC_TEXTAREAFITS()) {
        // Everything as it was: the font, and the layers at their size.
        FONTHANDLE = PREVIOUS;
        SUB_RESIZEEVERYTHING(WIDTH, HEIGHT);
        FreeFont(HANDLE);
        STATUSMESSAGE = "Font too large for the window: " + std::to_string(SIZE);
        return false;
    }
    if (PREVIOUS != 0) FreeFont(PREVIOUS);
    STATUSMESSAGE = DONE;
    return true;
}

// All layers at WIDTH x HEIGHT pixels. A size that the platform makes no
// image of (below one pixel, a side above LARGEST_IMAGE_SIDE, more than
// LARGEST_IMAGE_PIXELS in all) or that leaves no room for text keeps the
// layers as they are.
void SUB_WINDOWSIZE(double WIDTH, double HEIGHT, const std::string& LABEL, const std::string& ARGUMENT) {
    const double W = std::nearbyint(WIDTH), H = std::nearbyint(HEIGHT);
    if (!(W >= 1 && H >= 1)) {
        STATUSMESSAGE = "Window too small: " + ARGUMENT;
        return;
    }
    if (W > double(LARGEST_IMAGE_SIDE) || H > double(LARGEST_IMAGE_SIDE) || W * H > double(LARGEST_IMAGE_PIXELS)) {
        STATUSMESSAGE = "Window too large: " + ARGUMENT;
        return;
    }
    const int32_t OLDWIDTH = GetImageWidth(SCRMAINHAND), OLDHEIGHT = GetImageHeight(SCRMAINHAND);
    SUB_RESIZEEVERYTHING(W, H);
    if (!FUNC_TEXTAREAFITS()) {
        SUB_RESIZEEVERYTHING(OLDWIDTH, OLDHEIGHT);
        STATUSMESSAGE = "Window too small: " + ARGUMENT;
        return;
    }
    STATUSMESSAGE = LABEL + ARGUMENT;
}

// A margin in cells: the character grid is recomputed for the main layer's
// size and the background box drawn inside the new margins. A margin below
// 0, or one that leaves the text box no column or row, is refused.
void SUB_MARGIN(int16_t& PAD, const std::string& NAME, const std::string& ARGUMENT) {
    int16_t VALUE = 0;
    if (!FUNC_WHOLEARGUMENT(ARGUMENT, VALUE) || VALUE < 0) {
        STATUSMESSAGE = NAME + " out of range: " + ARGUMENT;
        return;
    }
    const int16_t OLD = PAD;
    PAD = VALUE;
    SUB_INITTEXTWINDOW(GetTargetWidth(), GetTargetHeight());
    const bool FITS = FUNC_TEXTAREAFITS();
    if (!FITS) {
        PAD = OLD;
        SUB_INITTEXTWINDOW(GetTargetWidth(), GetTargetHeight());
    }
    SUB_INITBACKGROUND();
    SUB_MAPANDCALIBRATE();
    STATUSMESSAGE = NAME + (FITS ? ": " : " too large: ") + ARGUMENT;
}

}  // namespace

// ---------------------------------------------------------------- the commands
void SUB_FONTCOMMAND(const std::string& ARGUMENT) {
    if (ARGUMENT.empty()) {
        STATUSMESSAGE = FONTHANDLE == 0 ? "Cyberbit (default)" : FONTFILENAME;
        return;
    }
    if (!FileExists(ARGUMENT)) {
        SUB_SWITCHFONT(0);
        STATUSMESSAGE = "Not found";
        return;
    }
    if (FUNC_USEFONTFILE(ARGUMENT, FONTSIZE, ARGUMENT)) FONTFILENAME = ARGUMENT;
}

void SUB_FONTSIZECOMMAND(const std::string& ARGUMENT) {
    if (ARGUMENT.empty()) {
        STATUSMESSAGE = "Font size: " + FormatNumberPlain(double(FONTSIZE));
        return;
    }
    if (!FileExists(FONTFILENAME)) {
        STATUSMESSAGE = "Font not found";
        return;
    }
    int16_t SIZE = 0;
    if (!FUNC_WHOLEARGUMENT(ARGUMENT, SIZE) || SIZE < 1 || SIZE > LARGEST_FONT_SIZE) {
        STATUSMESSAGE = "Font size out of range: " + ARGUMENT + " (1 to " + std::to_string(LARGEST_FONT_SIZE) + ")";
        return;
    }
    if (FUNC_USEFONTFILE(FONTFILENAME, SIZE, "Font size: " + ARGUMENT)) FONTSIZE = SIZE;
}

void SUB_CYBERBITCOMMAND(const std::string&) {
    SetFont(BUILTIN_FONT);
    SUB_SWITCHFONT(0);
    STATUSMESSAGE = "Font reset: Cyberbit";
}

// A new picture replaces the old one only once it has been decoded.
void SUB_BGIMGCOMMAND(const std::string& ARGUMENT) {
    if (!FileExists(ARGUMENT)) {
        STATUSMESSAGE = "File not found";
    } else if (const int32_t PICTURE = LoadImageFile(ARGUMENT); PICTURE == 0) {
        STATUSMESSAGE = "Not a picture: " + ARGUMENT;
    } else {
        if (BGIMG != NOPICTURE && IsImage(BGIMG)) ReleaseImage(BGIMG);
        BGIMGFILE = ARGUMENT;
        BGIMG = PICTURE;
        STATUSMESSAGE = "Applying: " + ARGUMENT;
    }
    SUB_INITBACKGROUND();
}

void SUB_WIDTHCOMMAND(const std::string& ARGUMENT) {
    SUB_WINDOWSIZE(double(ParseNumber(ARGUMENT)), GetResizeHeight(), "Width: ", ARGUMENT);
}

void SUB_HEIGHTCOMMAND(const std::string& ARGUMENT) {
    SUB_WINDOWSIZE(GetResizeWidth(), double(ParseNumber(ARGUMENT)), "Height: ", ARGUMENT);
}

void SUB_TOPPADCOMMAND(const std::string& ARGUMENT) { SUB_MARGIN(PADTOP, "Top pad", ARGUMENT); }
void SUB_BOTTOMPADCOMMAND(const std::string& ARGUMENT) { SUB_MARGIN(PADBOTTOM, "Bottom pad", ARGUMENT); }
void SUB_LEFTPADCOMMAND(const std::string& ARGUMENT) { SUB_MARGIN(PADLEFT, "Left pad", ARGUMENT); }
void SUB_RIGHTPADCOMMAND(const std::string& ARGUMENT) { SUB_MARGIN(PADRIGHT, "Right pad", ARGUMENT); }

void SUB_REBUILDATWINDOWSIZE() { SUB_RESIZEEVERYTHING(GetResizeWidth(), GetResizeHeight()); }

bool FUNC_TEXTAREAFITS() { return TEXTWIDTH >= 1 && TEXTHEIGHT >= 1; }
