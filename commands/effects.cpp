// Effect commands: the display switches' phrases ("/glow on", "/fp off" ...,
// the words are in the switches' table, render/switches.cpp) and "/anim"
// with the animation mode.
#include <cmath>
#include <cstdint>
#include <string>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The mode of an "/anim" argument: the whole part rounded down, made
// positive, modulo 4. An argument beyond every mode's reach (no finite
// number) selects no animation.
int32_t FUNC_ANIMATIONMODEOF(const std::string& ARGUMENT) {
    const double M = std::fabs(std::floor(double(ParseNumber(ARGUMENT))));
    return std::isfinite(M) ? int32_t(std::fmod(M, 4.0)) : 0;
}

}  // namespace

// Any text after a phrase is ignored.
void SUB_SWITCHONCOMMAND(int32_t SWITCH, const std::string&) { SUB_SETDISPLAYSWITCH(SWITCH, 1); }
void SUB_SWITCHOFFCOMMAND(int32_t SWITCH, const std::string&) { SUB_SETDISPLAYSWITCH(SWITCH, -1); }

void SUB_ANIMCOMMAND(const std::string& ARGUMENT) {
    SUB_ANIMATIONSELECT(FUNC_ANIMATIONMODEOF(ARGUMENT));
    STATUSMESSAGE = "Animation mode: " + FormatNumberPlain(double(ANIMATIONMODE));
}
