// The program-wide variables of rendering. Start-up gives them their start
// values; until then they hold zeros and empty texts.
#include "render/render.h"

#include <algorithm>

#include "core/chain.h"

// SQRT02 is the step that Alt+H and F10 add to HUEROTATION; the bindings tests expect 0.05 to
// become .1914213562373095 once start-up has set it.
double PI = 0;
double SQRT02 = 0;
std::string SPACEBAR;

// The switches use 1 for on and -1 for off, and SUB_FLIPDISPLAYSWITCH negates them. A switch still
// at its start value 0 therefore stays 0 when flipped, and FUNC_ONOFF reports it as off.
int16_t GRAPHICSTOGGLE = 0;
int16_t SCREENBUFFERTOGGLE = 0;
int16_t BACKGROUNDIMGTOGGLE = 0;
int16_t SCANLINEEFFECTTOGGLE = 0;
int16_t STRUCTUREEFFECTSTOGGLE = 0;
int16_t GLOWTOGGLE = 0;
int16_t PLAINPRINT = 0;
int16_t TYPOPRINT = 0;

int32_t FONTHANDLE = 0;
// SCRANIMHAND is the animation layer that Ctrl+B clears to all-zero pixels, and SCRMAINHAND is the
// draw target that is handed back afterwards.
int32_t SCRMAINHAND = 0;
int32_t SCRBACKHAND = 0;
int32_t SCRANIMHAND = 0;
int32_t SCRGLOWHAND = 0;
int32_t SCRMAINHANDOLD = 0;
int32_t SCRBACKHANDOLD = 0;
int32_t SCRANIMHANDOLD = 0;
int32_t SCRGLOWHANDOLD = 0;
int32_t BGIMG = 0;

uint32_t BACKGROUNDCOLOR = 0;
uint32_t CURSOR1BACK = 0;
uint32_t CURSOR2BACK = 0;
uint32_t CURSORMIXEDBACK = 0;
uint32_t CURSORSTDFACE = 0;
uint32_t SCROLLBARBACK = 0;
uint32_t SCROLLBARBASE = 0;
uint32_t SCROLLBARFACE = 0;
uint32_t STATUSBARFACE = 0;
uint32_t TEXTBACK = 0;
uint32_t TEXTHIGH = 0;
uint32_t TEXTSEARCHBACK = 0;
uint32_t TEXTTYPO = 0;
uint32_t TITLECOLOR = 0;
uint32_t WIRECOLOR = 0;
uint32_t TEXTFAST = 0;

int16_t BACKGROUNDCOLORBUFF = 0;
int16_t CURSOR1BACKBUFF = 0;
int16_t CURSOR2BACKBUFF = 0;
int16_t CURSORMIXEDBACKBUFF = 0;
int16_t CURSORSTDFACEBUFF = 0;
int16_t SCROLLBARBACKBUFF = 0;
int16_t SCROLLBARBASEBUFF = 0;
int16_t SCROLLBARFACEBUFF = 0;
int16_t STATUSBARFACEBUFF = 0;
int16_t TEXTBACKBUFF = 0;
int16_t TEXTFASTBUFF = 0;
int16_t TEXTHIGHBUFF = 0;
int16_t TEXTSEARCHBACKBUFF = 0;
int16_t TEXTTYPOBUFF = 0;
int16_t TITLECOLORBUFF = 0;
int16_t WIRECOLORBUFF = 0;

double HUEOFFSET = 0;
double HUEROTATION = 0;
int16_t PALETTECONSTANT = 0;
// Both palette tables have PALETTESIZE + 1 entries, so index PALETTESIZE is in range. FUNC_HINTERP
// reads COLORLIST at HUEROTATION to give the plain text colour TEXTFAST.
std::vector<uint32_t> COLORLISTMANUAL(PALETTESIZE + 1, 0);
std::vector<uint32_t> COLORLIST(PALETTESIZE + 1, 0);

SCREENTABLE SCREENBUFFER;
SCREENTABLE SCREENZEROBUFFER;
std::string SCREENBUFFEROLD;
std::string STATUSMESSAGE;
double LASTACTION = 0;

int16_t ANIMATIONMODE = 0;
// Like the palette, these animation tables hold one entry more than ANIMATIONPOINTS, and CHARGES
// holds one more than ANIMATIONCHARGES.
std::vector<VECTOR2D> POSITION(ANIMATIONPOINTS + 1, VECTOR2D{});
std::vector<VECTOR2D> VELOCITY(ANIMATIONPOINTS + 1, VECTOR2D{});
std::vector<int16_t> MORPHEUS;
float XSIZE = 0, YSIZE = 0;
float XCELLS = 0, YCELLS = 0;
float NPC = 0;
std::vector<std::vector<FIELDLINE>> VECTORFIELD;
TABLE3<PARTICLE> PARTICLES;
std::vector<CHARGE> CHARGES(ANIMATIONCHARGES + 1, CHARGE{});
float CHARGECOUNT = 0;

// Both tables become [column][row] grids of empty strings, three larger than the window in each
// direction. For example, an 80 by 25 window gives 83 columns of 28 rows. Any earlier contents are
// dropped.
void SUB_DIMSCREENBUFFERS() {
    // A width or height below -2 is clamped to 0, so each table keeps at least one column and one
    // row.
    const size_t COLUMNS = size_t(std::max<int32_t>(WINDOWWIDTH + 2, 0)) + 1;
    const size_t ROWS = size_t(std::max<int32_t>(WINDOWHEIGHT + 2, 0)) + 1;
    SCREENBUFFER.assign(COLUMNS, std::vector<std::string>(ROWS));
    SCREENZEROBUFFER.assign(COLUMNS, std::vector<std::string>(ROWS));
}
