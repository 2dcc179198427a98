// The settings batch: the slash commands that restore the display settings
// when "/batch" replays it, saved as a text of its own in the save folder.
#include <string>

#include "commands/commands.h"
#include "core/chain.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A 64-bit float as FormatNumber writes it, without the leading blank.
std::string FUNC_PLAINNUMBER(double VALUE) {
    std::string T = FormatNumber(VALUE);
    if (!T.empty() && T[0] == ' ') T.erase(0, 1);
    return T;
}

// A packed colour as a colour vector: "<red,green,blue,alpha>".
std::string FUNC_COLORVECTOR(uint32_t COLOR) {
    return "<" + std::to_string(GetRed(COLOR)) + "," + std::to_string(GetGreen(COLOR)) + "," +
           std::to_string(GetBlue(COLOR)) + "," + std::to_string(GetAlpha(COLOR)) + ">";
}

// A switch as " on" or " off".
std::string FUNC_ONOFF(int16_t SWITCH) { return SWITCH == 1 ? " on" : " off"; }

}  // namespace

std::string FUNC_SETTINGSBATCH() {
    std::string B;
    const auto LINE = [&B](const std::string& T) { B += T + CR; };
    LINE("###");
    if (FONTHANDLE == 0) {
        LINE("/cyberbit");
    } else {
        LINE("/font " + FONTFILENAME);
        LINE("/fs " + std::to_string(FONTSIZE));
    }
    LINE("/c bg " + FUNC_COLORVECTOR(BACKGROUNDCOLOR));
    if (BACKGROUNDIMGTOGGLE == 1) {
        LINE("/bgimg " + BGIMGFILE);
        LINE("/bg on");
    } else {
        LINE("/bg off");
    }
    LINE("/widthpx " + std::to_string(GetResizeWidth()));
    LINE("/heightpx " + std::to_string(GetResizeHeight()));
    LINE("/pt " + std::to_string(PADTOP));
    LINE("/pl " + std::to_string(PADLEFT));
    LINE("/pb " + std::to_string(PADBOTTOM));
    LINE("/pr " + std::to_string(PADRIGHT));
    LINE(SCREENBUFFERTOGGLE == 1 ? "/cons" : "/coff");
    LINE("/wrap " + std::to_string(TEXTWRAPPING));
    LINE("/se" + FUNC_ONOFF(STRUCTUREEFFECTSTOGGLE));
    LINE("/sl" + FUNC_ONOFF(SCANLINEEFFECTTOGGLE));
    LINE("/anim " + std::to_string(ANIMATIONMODE));
    LINE("/glow" + FUNC_ONOFF(GLOWTOGGLE));
    LINE("/fp" + FUNC_ONOFF(PLAINPRINT));
    LINE("/tp" + FUNC_ONOFF(TYPOPRINT));
    // The hues first: "/hoff" makes the base colours anew from the hue
    // offset. Then the base colours themselves, which may have been set one
    // by one, and last the palette matrix that maps them (each base colour
    // command selects the identity matrix).
    LINE("/hoff " + FUNC_PLAINNUMBER(HUEOFFSET));
    LINE("/hrot " + FUNC_PLAINNUMBER(HUEROTATION));
    for (int32_t K = 1; K <= PALETTESIZE; ++K) {
        const size_t I = static_cast<size_t>(K);
        LINE("/c" + std::to_string(K) + " " + FUNC_COLORVECTOR(I < COLORLISTMANUAL.size() ? COLORLISTMANUAL[I] : 0));
    }
    LINE("/pal " + std::to_string(PALETTECONSTANT));
    LINE("/c search " + FUNC_COLORVECTOR(TEXTSEARCHBACK));
    LINE("/c textback " + FUNC_COLORVECTOR(TEXTBACK));
    LINE("/c texthigh " + FUNC_COLORVECTOR(TEXTHIGH));
    return B;
}

void SUB_SAVESTATE() { SUB_GENERICSAVE(FUNC_SETTINGSBATCH()); }
