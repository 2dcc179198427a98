// Effect commands: the switches of the background picture, the structure
// shading, the scan lines, the glow and the two print modes, set on or off
// by whole phrases ("/glow on"), and "/anim" with the animation mode.
#include <cmath>
#include <cstdint>
#include <string>

#include "commands/commands.h"
#include "core/chain.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A phrase that sets a switch: SWITCH becomes VALUE; OTHER, when given,
// is switched off (the two print modes exclude each other).
struct EFFECTPHRASE {
    const char* PHRASE;
    int16_t* SWITCH;
    int16_t VALUE;
    int16_t* OTHER;
    const char* STATUS;
};

// In the order in which the phrases are tried.
const EFFECTPHRASE EFFECTPHRASES[] = {
    {"/bg on", &BACKGROUNDIMGTOGGLE, 1, nullptr, "Toggle background image on"},
    {"/bg off", &BACKGROUNDIMGTOGGLE, -1, nullptr, "Toggle background image off"},
    {"/se on", &STRUCTUREEFFECTSTOGGLE, 1, nullptr, "Toggle structure effects on"},
    {"/se off", &STRUCTUREEFFECTSTOGGLE, -1, nullptr, "Toggle structure effects off"},
    {"/sl on", &SCANLINEEFFECTTOGGLE, 1, nullptr, "Toggle scan line effect on"},
    {"/sl off", &SCANLINEEFFECTTOGGLE, -1, nullptr, "Toggle scan line effect off"},
    {"/anim", nullptr, 0, nullptr, nullptr},
    {"/glow on", &GLOWTOGGLE, 1, nullptr, "Toggle glow on"},
    {"/glow off", &GLOWTOGGLE, -1, nullptr, "Toggle glow off"},
    {"/fp on", &PLAINPRINT, 1, &TYPOPRINT, "Toggle plain print on"},
    {"/fp off", &PLAINPRINT, -1, nullptr, "Toggle plain print off"},
    {"/tp on", &TYPOPRINT, 1, &PLAINPRINT, "Toggle typo print on"},
    {"/tp off", &TYPOPRINT, -1, nullptr, "Toggle typo print off"},
};

// The mode of an "/anim" argument: the whole part rounded down, made
// positive, modulo 4. An argument beyond every mode's reach (no finite
// number) selects no animation.
int32_t FUNC_ANIMATIONMODEOF(const std::string& ARGUMENT) {
    const double M = std::fabs(std::floor(double(ParseNumber(ARGUMENT))));
    return std::isfinite(M) ? int32_t(std::fmod(M, 4.0)) : 0;
}

}  // namespace

std::string FUNC_EVALEFFECTS(const std::string& TEXT) {
    for (const EFFECTPHRASE& E : EFFECTPHRASES) {
        const std::string PHRASE = E.PHRASE;
        if (TEXT.compare(0, PHRASE.size(), PHRASE) != 0) continue;
        if (E.SWITCH == nullptr) {
            SUB_ANIMATIONSELECT(FUNC_ANIMATIONMODEOF(FUNC_COMMANDARGUMENT(TEXT, PHRASE.size())));
            STATUSMESSAGE = "Animation mode: " + FUNC_NUMBERWITHOUTBLANK(ANIMATIONMODE);
        } else {
            *E.SWITCH = E.VALUE;
            if (E.OTHER != nullptr) *E.OTHER = -1;
            if (E.SWITCH == &BACKGROUNDIMGTOGGLE) SUB_INITBACKGROUND();
            STATUSMESSAGE = E.STATUS;
        }
        ID1 = ID2;
        return "";
    }
    return TEXT;
}
