// The display switches' table: the switches the top bar marks, the switch
// commands set and keys flip, with their words, reports and marks.
#include <string>

#include "core/tabs.h"
#include "core/view.h"
#include "render/render.h"

// Only the background image row has a callback, SUB_INITBACKGROUND, and it runs after every set or
// flip of that switch. The plain and typo print rows point at each other's value.
const DISPLAYSWITCH DISPLAYSWITCHES[DISPLAYSWITCHCOUNT] = {
    {&PLAINPRINT, "/fp", "Toggle plain print", nullptr, 236, &TYPOPRINT, nullptr},
    {&TYPOPRINT, "/tp", "Toggle typo print", nullptr, 238, &PLAINPRINT, nullptr},
    {&TEXTWHITESPACETOGGLE, nullptr, nullptr, nullptr, 168, nullptr, nullptr},
    {&SCANLINEEFFECTTOGGLE, "/sl", "Toggle scan line effect", "Toggle scan line effect", 157, nullptr, nullptr},
    {&SOUNDEFFECTSTOGGLE, nullptr, nullptr, "Toggle sound", 234, nullptr, nullptr},
    {&STRUCTUREEFFECTSTOGGLE, "/se", "Toggle structure effects", "Toggle structure shading", 224, nullptr, nullptr},
    {&INSERTKEYTOGGLE, nullptr, nullptr, nullptr, 139, nullptr, nullptr},
    {&UNDOTOGGLE, nullptr, nullptr, "Toggle history", 241, nullptr, nullptr},
    {&GLOWTOGGLE, "/glow", "Toggle glow", "Toggle glow", 0, nullptr, nullptr},
    {&BACKGROUNDIMGTOGGLE, "/bg", "Toggle background image", "Toggle background image", 0, nullptr, SUB_INITBACKGROUND},
};

namespace {

// Only exactly 1 reads as on; both -1 and an unset 0 read as off.
std::string FUNC_ONOFF(int16_t VALUE) { return VALUE == 1 ? " on" : " off"; }

}  // namespace

// ID indexes the table unchecked, so it must lie in 0..DISPLAYSWITCHCOUNT-1. The excluded switch
// is forced to -1 before the callback runs, so the callback sees both values final. The status is
// built from NAME last.
void SUB_SETDISPLAYSWITCH(int32_t ID, int16_t VALUE) {
    const DISPLAYSWITCH& S = DISPLAYSWITCHES[ID];
    *S.VALUE = VALUE;
    if (VALUE == 1 && S.EXCLUDES != nullptr) *S.EXCLUDES = -1;
    if (S.CHANGED != nullptr) S.CHANGED();
    STATUSMESSAGE = S.NAME + FUNC_ONOFF(VALUE);
}

// Unlike SUB_SETDISPLAYSWITCH, this leaves any excluded switch as it is and writes the status
// before the callback runs.
void SUB_FLIPDISPLAYSWITCH(int32_t ID) {
    const DISPLAYSWITCH& S = DISPLAYSWITCHES[ID];
    *S.VALUE = static_cast<int16_t>(-*S.VALUE);
    if (S.KEYNAME != nullptr) STATUSMESSAGE = S.KEYNAME + FUNC_ONOFF(*S.VALUE);
    if (S.CHANGED != nullptr) S.CHANGED();
}
