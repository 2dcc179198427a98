// Saving: texts and screens go to new, time-stamped files in the save
// folder; the settings batch is such a text, made of the slash commands that
// restore the display settings when "/batch" replays it.
#include <cmath>
#include <filesystem>
#include <string>

#include "commands/commands.h"
#include "core/chain.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

std::string LASTSAVEFILE;
std::string PROGRAMSAVEPATH;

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

std::string FUNC_RESOLVEDSAVEPATH(const std::string& PATH) {
    if (!PATH.empty() && PATH[0] == '/') return PATH;
    const std::string HERE = GetCurrentDirectoryText();
    if (HERE.empty()) return PATH;
    // The folders' names are joined as written: "bin/../save/" is the save
    // folder beside bin. A path that ends in a separator keeps it, one that
    // does not stays without (its last name then begins the files' names).
    return (std::filesystem::path(HERE) / PATH).lexically_normal().string();
}

std::string FUNC_SAVEFILENAME(const std::string& KIND, int32_t TAB, const std::string& FOLDER) {
    double SECONDS = std::floor(GetDaySeconds());
    if (SECONDS < 0) SECONDS = 0;
    if (SECONDS > 86399) SECONDS = 86399;
    const std::string STEM = FOLDER + KIND + "Tab_" + std::to_string(TAB) + "-" + GetDateText() + "-" +
                             std::to_string(static_cast<int32_t>(SECONDS));
    std::string NAME = STEM + ".txt";
    // A save in the same second as an earlier one of the same tab gets a
    // name of its own instead of replacing that file.
    for (int32_t K = 2; FileExists(NAME) || DirectoryExists(NAME); ++K) NAME = STEM + "-" + std::to_string(K) + ".txt";
    return NAME;
}

std::string SAVEFAILURE;

void SUB_GENERICSAVE(const std::string& TEXT, const std::string& KIND, int32_t TAB, const std::string& FOLDER) {
    LASTSAVEFILE.clear();
    SAVEFAILURE.clear();
    // The platform reports each failure itself; its reason is kept for the
    // status message.
    ClearFileError();
    if (!FOLDER.empty() && !DirectoryExists(FOLDER) && !MakeDirectory(FOLDER)) {
        SAVEFAILURE = GetFileErrorText();
        return;
    }
    const std::string NAME = FUNC_SAVEFILENAME(KIND, TAB, FOLDER);
    if (OpenTextOutput(NAME)) {
        WriteTextLine(TEXT);
        CloseFile();
        if (GetFileErrorText().empty()) {
            LASTSAVEFILE = NAME;
            return;
        }
        // A file cut short (the disk filled up) is no save: it goes again.
        SAVEFAILURE = GetFileErrorText();
        RemoveFile(NAME);
        return;
    }
    SAVEFAILURE = GetFileErrorText();
}

void SUB_SAVEREPORT() {
    if (!SAVEFAILURE.empty() || LASTSAVEFILE.empty()) {
        STATUSMESSAGE = "Save failed: " + SAVEFAILURE;
        return;
    }
    // In the program's own save folder the name alone says where it is.
    const bool HOME = !PROGRAMSAVEPATH.empty() && LASTSAVEFILE.rfind(PROGRAMSAVEPATH, 0) == 0 &&
                      LASTSAVEFILE.find('/', PROGRAMSAVEPATH.size()) == std::string::npos;
    STATUSMESSAGE = "Saved " + (HOME ? LASTSAVEFILE.substr(PROGRAMSAVEPATH.size()) : LASTSAVEFILE);
}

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

void SUB_SAVETAB() {
    const std::string TEXT = FUNC_WHOLETEXT();
    SUB_GENERICSAVE(TEXT);
    if (SAVEFAILURE.empty()) SUB_NOTETABSAVED(TABACTIVE, TEXT);
    SUB_SAVEREPORT();
}

void SUB_SAVESTATE() { SUB_GENERICSAVE(FUNC_SETTINGSBATCH()); }

void SUB_SAVESCREEN() {
    SUB_SCREENBUFFRESET(SCREENBUFFER);
    SUB_PRINTEVERYTHING();
    SUB_GENERICSAVE(FUNC_SCREENBUFFPROJ(SCREENBUFFER, CR + LF));
}
