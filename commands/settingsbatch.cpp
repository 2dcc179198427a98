// The settings batch: the slash commands that restore the display settings
// when "/batch" replays it, saved as a text of its own in the save folder.
// Its lines are written with the words of the command table.
#include <string>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/journal.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A packed colour as a colour vector: "<red,green,blue,alpha>".
std::string FUNC_COLORVECTOR(uint32_t COLOR) {
    return "<" + std::to_string(GetRed(COLOR)) + "," + std::to_string(GetGreen(COLOR)) + "," +
           std::to_string(GetBlue(COLOR)) + "," + std::to_string(GetAlpha(COLOR)) + ">";
}

// The phrase that sets a display switch as it stands.
std::string FUNC_SWITCHPHRASE(int32_t SWITCH) {
    return FUNC_COMMANDWORD(*DISPLAYSWITCHES[SWITCH].VALUE == 1 ? SUB_SWITCHONCOMMAND : SUB_SWITCHOFFCOMMAND, SWITCH);
}

// A command word, a blank and its argument.
std::string FUNC_WITH(void (*RUN)(const std::string&), const std::string& ARGUMENT) {
    return FUNC_COMMANDWORD(RUN) + " " + ARGUMENT;
}

}  // namespace

std::string FUNC_SETTINGSBATCH() {
    std::string B;
    const auto LINE = [&B](const std::string& T) { B += T + CR; };
    LINE(FUNC_COMMANDWORD(FUNC_BATCHMARKER));
    if (FONTHANDLE == 0) {
        LINE(FUNC_COMMANDWORD(SUB_CYBERBITCOMMAND));
    } else {
        LINE(FUNC_WITH(SUB_FONTCOMMAND, FONTFILENAME));
        LINE(FUNC_WITH(SUB_FONTSIZECOMMAND, std::to_string(FONTSIZE)));
    }
    LINE(FUNC_WITH(SUB_BACKGROUNDCOLORCOMMAND, FUNC_COLORVECTOR(BACKGROUNDCOLOR)));
    if (BACKGROUNDIMGTOGGLE == 1) LINE(FUNC_WITH(SUB_BGIMGCOMMAND, BGIMGFILE));
    LINE(FUNC_SWITCHPHRASE(SWITCHBACKGROUND));
    LINE(FUNC_WITH(SUB_WIDTHCOMMAND, std::to_string(GetResizeWidth())));
    LINE(FUNC_WITH(SUB_HEIGHTCOMMAND, std::to_string(GetResizeHeight())));
    LINE(FUNC_WITH(SUB_TOPPADCOMMAND, std::to_string(PADTOP)));
    LINE(FUNC_WITH(SUB_LEFTPADCOMMAND, std::to_string(PADLEFT)));
    LINE(FUNC_WITH(SUB_BOTTOMPADCOMMAND, std::to_string(PADBOTTOM)));
    LINE(FUNC_WITH(SUB_RIGHTPADCOMMAND, std::to_string(PADRIGHT)));
    LINE(FUNC_COMMANDWORD(SCREENBUFFERTOGGLE == 1 ? SUB_CONSOLEON : SUB_CONSOLEOFF));
    LINE(FUNC_WITH(SUB_WRAPCOMMAND, std::to_string(TEXTWRAPPING)));
    LINE(FUNC_SWITCHPHRASE(SWITCHSTRUCTURE));
    LINE(FUNC_SWITCHPHRASE(SWITCHSCANLINE));
    LINE(FUNC_WITH(SUB_ANIMCOMMAND, std::to_string(ANIMATIONMODE)));
    LINE(FUNC_SWITCHPHRASE(SWITCHGLOW));
    LINE(FUNC_SWITCHPHRASE(SWITCHPLAIN));
    LINE(FUNC_SWITCHPHRASE(SWITCHTYPO));
    // The hues first: "/hoff" makes the base colours anew from the hue
    // offset. Then the base colours themselves, which may have been set one
    // by one, and last the palette matrix that maps them (each base colour
    // command selects the identity matrix).
    LINE(FUNC_WITH(SUB_HUEOFFSETCOMMAND, FormatNumberPlain(HUEOFFSET)));
    LINE(FUNC_WITH(SUB_HUEROTATIONCOMMAND, FormatNumberPlain(HUEROTATION)));
    for (int32_t K = 1; K <= PALETTESIZE; ++K) {
        const size_t I = static_cast<size_t>(K);
        LINE(FUNC_COMMANDWORD(SUB_BASECOLORCOMMAND, K) + " " +
             FUNC_COLORVECTOR(I < COLORLISTMANUAL.size() ? COLORLISTMANUAL[I] : 0));
    }
    LINE(FUNC_WITH(SUB_PALETTECOMMAND, std::to_string(PALETTECONSTANT)));
    LINE(FUNC_WITH(SUB_SEARCHCOLORCOMMAND, FUNC_COLORVECTOR(TEXTSEARCHBACK)));
    LINE(FUNC_WITH(SUB_TEXTBACKCOMMAND, FUNC_COLORVECTOR(TEXTBACK)));
    LINE(FUNC_WITH(SUB_TEXTHIGHCOMMAND, FUNC_COLORVECTOR(TEXTHIGH)));
    // The session journal is on unless switched off; only "off" is kept.
    if (SESSIONTOGGLE != 1) LINE(FUNC_WITH(SUB_SESSIONCOMMAND, "off"));
    return B;
}

void SUB_SESSIONCOMMAND(const std::string& ARGUMENT) {
    const std::string WORD = FUNC_COMMANDARGUMENT(ARGUMENT, 0);
    if (WORD == "on" || WORD == "off")
        STATUSMESSAGE = FUNC_SETSESSION(WORD == "on");
    else
        STATUSMESSAGE = SESSIONTOGGLE == 1 ? "Session kept" : "Session off: the next start is fresh";
}

void SUB_SAVESTATE() { SUB_GENERICSAVE(FUNC_SETTINGSBATCH()); }
