// Colour commands: the six base colours of the palette ("/c1" .. "/c6"),
// the palette matrix ("/pal"), the hue offset and rotation ("/hoff",
// "/hrot") and the single colours of the window ("/c bg", "/c search",
// "/c textback", "/c texthigh", "/c titlecolor"). Colours are given as
// colour vectors: Mavlet expressions whose value is a vector of red, green,
// blue and alpha.
#include <cmath>
#include <cstdint>
#include <string>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The hue of an argument: its absolute value, from 0 to 1; above 1 its
// fractional part, or 1 when that is 0. No finite number gives 0.
double FUNC_HUEVALUE(const std::string& ARGUMENT) {
    const double H = std::fabs(double(ParseNumber(ARGUMENT)));
    if (!std::isfinite(H)) return 0;
    if (H <= 1) return H;
    const double FRACTION = H - std::floor(H);
    return FRACTION == 0 ? 1 : FRACTION;
}

}  // namespace

// A base colour: the argument is the rest after the word without its first
// character, whatever that is, and nothing trimmed.
void SUB_BASECOLORCOMMAND(int32_t K, const std::string& VECTOR) {
    if (COLORLISTMANUAL.size() <= size_t(K)) COLORLISTMANUAL.resize(size_t(PALETTESIZE) + 1, 0);
    COLORLISTMANUAL[size_t(K)] = FUNC_MAVLETVECTORTOCOLOR(VECTOR);
    PALETTECONSTANT = 1;
    SUB_SETPALETTE();
    STATUSMESSAGE = "Color " + std::to_string(K) + " set";
}

void SUB_PALETTECOMMAND(const std::string& ARGUMENT) {
    const double P = std::floor(std::fabs(double(ParseNumber(ARGUMENT))));
    PALETTECONSTANT = int16_t(std::isfinite(P) ? std::fmod(P, 10.0) : 0);
    SUB_SETPALETTE();
    STATUSMESSAGE = "Palette constant: " + FormatNumberPlain(double(PALETTECONSTANT));
}

void SUB_HUEOFFSETCOMMAND(const std::string& ARGUMENT) {
    HUEOFFSET = FUNC_HUEVALUE(ARGUMENT);
    SUB_INITCOLORLIST();
    SUB_SETPALETTE();
    STATUSMESSAGE = "Hue offset: " + FormatNumberPlain(HUEOFFSET);
}

void SUB_HUEROTATIONCOMMAND(const std::string& ARGUMENT) {
    HUEROTATION = FUNC_HUEVALUE(ARGUMENT);
    SUB_SETPALETTE();
    STATUSMESSAGE = "Hue rotation: " + FormatNumberPlain(HUEROTATION);
}

void SUB_BACKGROUNDCOLORCOMMAND(const std::string& ARGUMENT) {
    BACKGROUNDCOLOR = FUNC_MAVLETVECTORTOCOLOR(ARGUMENT);
    SUB_INITBACKGROUND();
}

void SUB_SEARCHCOLORCOMMAND(const std::string& ARGUMENT) { TEXTSEARCHBACK = FUNC_MAVLETVECTORTOCOLOR(ARGUMENT); }
void SUB_TEXTBACKCOMMAND(const std::string& ARGUMENT) { TEXTBACK = FUNC_MAVLETVECTORTOCOLOR(ARGUMENT); }
void SUB_TEXTHIGHCOMMAND(const std::string& ARGUMENT) { TEXTHIGH = FUNC_MAVLETVECTORTOCOLOR(ARGUMENT); }
void SUB_TITLECOLORCOMMAND(const std::string& ARGUMENT) { TITLECOLOR = FUNC_MAVLETVECTORTOCOLOR(ARGUMENT); }

// The value is evaluated once; its components are its elements as the
// "elem" built-in reads them from a vector.
uint32_t FUNC_MAVLETVECTORTOCOLOR(const std::string& TEXT) {
    const std::vector<long double> C = FUNC_WATCHEDNUMBERS(TEXT, 4);
    return PackColor(double(C[0]), double(C[1]), double(C[2]), double(C[3]));
}
