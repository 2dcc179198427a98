// Rendering and visual effects: the four image layers, the font cell, the
// colours and the palette, the screen buffers and console mirror, the status
// message, the display switches, the find strip and inbox as the frame shows
// them, and the animated background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/table3.h"

// ---------------------------------------------------------------- constants
extern double PI;             // 4 * atan(1)
extern double SQRT02;         // sqrt(2) / 10, the step of the hue keys
extern std::string SPACEBAR;  // the blank

// ---------------------------------------------------------------- switches
// A switch holds 1 for on and -1 for off.
extern int16_t GRAPHICSTOGGLE;          // always 1: drawing is on
extern int16_t SCREENBUFFERTOGGLE;      // the screen mirror (console echo)
extern int16_t BACKGROUNDIMGTOGGLE;     // background layer laid into frames
extern int16_t SCANLINEEFFECTTOGGLE;    // scan lines over the text box
extern int16_t STRUCTUREEFFECTSTOGGLE;  // bracket-structure shading
extern int16_t GLOWTOGGLE;              // glow while idle
extern int16_t PLAINPRINT;              // plain print mode
extern int16_t TYPOPRINT;               // typo print mode
extern int16_t SOUNDEFFECTSTOGGLE;      // key clicks and the host's tones sound

// The switches that the top bar marks, that commands set or that keys flip,
// one row each (render/switches.cpp), in the order of their marks from the
// right end of the top bar. The commands are WORD + " on" and WORD + " off";
// they report NAME + " on" or " off", a key KEYNAME + " on" or " off" (a key
// whose switch has no KEYNAME says its own status). EXCLUDES goes off when
// a command sets the switch on; CHANGED runs after every change.
struct DISPLAYSWITCH {
    int16_t* VALUE;
    const char* WORD;
    const char* NAME;
    const char* KEYNAME;
    unsigned char MARK;  // code page 437; 0: no mark
    int16_t* EXCLUDES;
    void (*CHANGED)();
};
enum DISPLAYSWITCHID : int32_t {
    SWITCHPLAIN,
    SWITCHTYPO,
    SWITCHWHITESPACE,
    SWITCHSCANLINE,
    SWITCHSOUND,
    SWITCHSTRUCTURE,
    SWITCHINSERT,
    SWITCHHISTORY,
    SWITCHGLOW,
    SWITCHBACKGROUND,
    DISPLAYSWITCHCOUNT
};
extern const DISPLAYSWITCH DISPLAYSWITCHES[DISPLAYSWITCHCOUNT];
// Sets a switch as its commands do (VALUE 1 on, -1 off).
void SUB_SETDISPLAYSWITCH(int32_t ID, int16_t VALUE);
// Flips a switch as its key does.
void SUB_FLIPDISPLAYSWITCH(int32_t ID);

// ---------------------------------------------------------------- what the frame shows of the floors above
// The find strip (Ctrl+F), which input/findstrip.cpp opens and types into.
extern bool FINDSTRIPOPEN;         // the strip is shown and takes the keys
extern std::string FINDSTRIPTEXT;  // the term as typed so far
extern bool FINDSTRIPSELECTED;     // the whole term is selected: typing replaces it
extern int32_t FINDSTRIPROW;       // the window row it lies over (cursor 1's when opened)
// The chat inbox, which the TCP host (commands/) fills, newest message
// first; the top bar marks it while it holds any.
extern std::string INBOX;

// ---------------------------------------------------------------- font and layers
extern int32_t FONTHANDLE;      // 0 = the built-in font, else a LoadFont handle
extern int32_t SCRMAINHAND;     // the composed frame, display image and target
extern int32_t SCRBACKHAND;     // background picture or box
extern int32_t SCRANIMHAND;     // animated background
extern int32_t SCRGLOWHAND;     // glow
extern int32_t SCRMAINHANDOLD;  // previous layers while a resize builds new ones
extern int32_t SCRBACKHANDOLD;
extern int32_t SCRANIMHANDOLD;
extern int32_t SCRGLOWHANDOLD;
extern int32_t BGIMG;  // the background picture, 999 = none
constexpr int32_t NOPICTURE = 999;

// ---------------------------------------------------------------- colours
extern uint32_t BACKGROUNDCOLOR;
extern uint32_t CURSOR1BACK;
extern uint32_t CURSOR2BACK;
extern uint32_t CURSORMIXEDBACK;
extern uint32_t CURSORSTDFACE;
extern uint32_t SCROLLBARBACK;
extern uint32_t SCROLLBARBASE;
extern uint32_t SCROLLBARFACE;
extern uint32_t STATUSBARFACE;
extern uint32_t TEXTBACK;
extern uint32_t TEXTHIGH;
extern uint32_t TEXTSEARCHBACK;
extern uint32_t TEXTTYPO;
extern uint32_t TITLECOLOR;
extern uint32_t WIRECOLOR;
extern uint32_t TEXTFAST;  // plain body text, from the palette

// Console colour indices of the colours above, for the tagged screen buffer.
extern int16_t BACKGROUNDCOLORBUFF;
extern int16_t CURSOR1BACKBUFF;
extern int16_t CURSOR2BACKBUFF;
extern int16_t CURSORMIXEDBACKBUFF;
extern int16_t CURSORSTDFACEBUFF;
extern int16_t SCROLLBARBACKBUFF;
extern int16_t SCROLLBARBASEBUFF;
extern int16_t SCROLLBARFACEBUFF;
extern int16_t STATUSBARFACEBUFF;
extern int16_t TEXTBACKBUFF;
extern int16_t TEXTFASTBUFF;
extern int16_t TEXTHIGHBUFF;
extern int16_t TEXTSEARCHBACKBUFF;
extern int16_t TEXTTYPOBUFF;
extern int16_t TITLECOLORBUFF;
extern int16_t WIRECOLORBUFF;

// Palette: six base colours, the palette made from them, and its controls.
extern double HUEOFFSET;
extern double HUEROTATION;
extern int16_t PALETTECONSTANT;
extern std::vector<uint32_t> COLORLISTMANUAL;  // 1..6 (element 0 unused)
extern std::vector<uint32_t> COLORLIST;        // 1..6 (element 0 unused)
constexpr int32_t PALETTESIZE = 6;

// ---------------------------------------------------------------- screen buffers
// A screen buffer: columns 1..WINDOWWIDTH + 2 by rows 1..WINDOWHEIGHT + 2 of
// texts, indexed [column][row] (index 0 unused).
using SCREENTABLE = std::vector<std::vector<std::string>>;
extern SCREENTABLE SCREENBUFFER;      // plain character of each cell
extern SCREENTABLE SCREENZEROBUFFER;  // the same, tagged with colour indices
extern std::string SCREENBUFFEROLD;   // the screen text last echoed
extern std::string STATUSMESSAGE;     // shown by the bottom status bar
extern double LASTACTION;             // time of day of the last handled event (the glow burns in after it)

// ---------------------------------------------------------------- what the status bar said
// The last STATUSHISTORYSIZE statuses shown, oldest first, each with the time
// it was first noted ("HH:MM:SS"). A status repeated while it stands is kept
// once; the passing ones (the idle clock, "Burning...", long work's frames)
// and the echoes of a key or the mouse ("Received: ...") are not kept.
struct STATUSENTRY {
    std::string TIME;
    std::string TEXT;
};
constexpr size_t STATUSHISTORYSIZE = 50;
extern std::vector<STATUSENTRY> STATUSHISTORY;
// The notes of this start (recovered files, files missing or not read, what
// a read met, the restored session), in the order they came: the status
// message shows them joined with "; ".
extern std::vector<std::string> STARTNOTES;
// The start's notes stand at least this long after the last action before
// the idle clock (or "Burning...") takes the status bar.
constexpr double STATUSHOLDSECONDS = 10;
// Adds a note of the start; an empty one adds nothing.
void SUB_ADDSTARTNOTE(const std::string& NOTE);
// True while the status message is the start's notes.
bool FUNC_STATUSHELD();
// Notes the status message in STATUSHISTORY when it is a new one.
void SUB_NOTESTATUS();
// Shows a passing status (the idle clock, "Burning..."), never kept.
void SUB_SHOWPASSINGSTATUS(const std::string& TEXT);
// Forgets the history, the start's notes and the passing status.
void SUB_FORGETSTATUSES();
// The rows the bottom bar shows a status in: the status itself when it fits
// in COLUMNS, else its words row after row (a word longer than a row
// shortened in its middle, ShortenInMiddle) over at most ROWS rows; when
// those are too few, long names are shortened in their middle to 32, 24 or
// 16 characters, and at last the last row ends with "...". Its start always
// shows.
std::vector<std::string> FUNC_STATUSROWS(const std::string& TEXT, int32_t COLUMNS, int32_t ROWS);

// ---------------------------------------------------------------- animation
struct VECTOR2D {
    double X, Y;
};
struct FIELDLINE {
    double X, Y;    // cell centre
    double VX, VY;  // field at the centre
};
struct PARTICLE {
    double X, Y;    // offset from its cell's centre
    double VX, VY;  // velocity
    uint32_t COLOR;
};
struct CHARGE {
    double X, Y;
    double GAINXX, GAINYY, GAINXY, GAINYX;
};

extern int16_t ANIMATIONMODE;                            // 0 none, 1 points, 2 columns, 3 particles
extern std::vector<VECTOR2D> POSITION;                   // 0..10, the moving points of mode 1
extern std::vector<VECTOR2D> VELOCITY;                   // 0..10
extern std::vector<int16_t> MORPHEUS;                    // 1..start-up layer width: rows of mode 2
extern float XSIZE, YSIZE;                               // field cell size in pixels
extern float XCELLS, YCELLS;                             // field cells across and down
extern float NPC;                                        // particles per field cell
extern std::vector<std::vector<FIELDLINE>> VECTORFIELD;  // [i][j]
extern TABLE3<PARTICLE> PARTICLES;                       // [i][j][k]
extern std::vector<CHARGE> CHARGES;                      // 0..100
extern float CHARGECOUNT;
constexpr int32_t ANIMATIONPOINTS = 10;
constexpr int32_t ANIMATIONCHARGES = 100;

// ---------------------------------------------------------------- routines
// Sets the font of the current drawing target and FONTWIDTH, FONTHEIGHT.
void SUB_APPLYFONT();
// Replaces the background layer by one built from the current settings.
void SUB_INITBACKGROUND();
// The six base colours from HUEOFFSET.
void SUB_INITCOLORLIST();
// The palette and TEXTFAST from the base colours.
void SUB_SETPALETTE();
// Makes the four layers anew at WIDTH x HEIGHT pixels (main, background,
// animation, glow), the handles they replace kept in the ...OLD variables,
// and sets the font on the animation, the glow and the main layer in turn,
// which leaves the main layer the display image. False, with every handle
// kept, when the platform refuses the size.
bool FUNC_REPLACELAYERS(int32_t WIDTH, int32_t HEIGHT);
// Replaces all four layers by layers of the new size and rebuilds the text
// window, the screen buffers and the background; lays the text out again.
void SUB_RESIZEEVERYTHING(double WIDTH, double HEIGHT);
// Composes one frame on the main layer.
void SUB_PRINTEVERYTHING();
// SUB_PRINTEVERYTHING, then the console mirror.
void SUB_PRINTECHOEVERYTHING();
// Repaints the glow layer with the current body text.
void SUB_GLOWRESET();
// One glow pass over the current display image.
void SUB_GLOWAPPLY();
// Sets the animation mode (taken MOD 4), restarts its pass count and clears
// the animation layer to transparent black.
void SUB_ANIMATIONSELECT(int32_t MODE);
// One step of the animation layer in the current mode.
void SUB_ANIMATIONUPDATE();
// Passes since the last animation step, and the passes per step by mode.
extern int16_t ANIMATIONSCALAR;
extern std::vector<int16_t> ANIMATIONREFRESH;  // 0..3
// One pass of the animation's count: every ANIMATIONREFRESH passes of the
// mode the layer takes a step (SUB_ANIMATIONUPDATE). True when it stepped.
bool FUNC_ANIMATIONPASS();
// Animation set-up, sized from the current drawing target: the moving points
// of mode 1, the falling columns of mode 2, the field, particles and charges
// of mode 3.
void SUB_INITANIMATIONPOINTS();
void SUB_INITANIMATIONCOLUMNS();
void SUB_INITANIMATIONFIELD();

// Makes SCREENBUFFER and SCREENZEROBUFFER anew for the current window size:
// columns 1..WINDOWWIDTH + 2 by rows 1..WINDOWHEIGHT + 2, every cell empty.
void SUB_DIMSCREENBUFFERS();

// ---------------------------------------------------------------- palette and colour maths
// The colour of a hue (0 red ... 1 red again) at a weight (0 bare sines,
// higher more saturated), opaque.
uint32_t FUNC_HPRGB(const double& HUE, const double& WEIGHT);
// The largest of three numbers; on a tie the earlier one.
long double FUNC_MAX3(const double& A, const double& B, const double& C);
// The colour at phase X (0 to 1) around a palette of entries 1..n, linear
// between neighbouring entries, entry n followed by entry 1; opaque.
uint32_t FUNC_HINTERP(const double& X, const std::vector<uint32_t>& PALETTE);

// ---------------------------------------------------------------- cell output and screen buffers
// Draws TEXT from window cell (COLUMN, ROW) on in the two colours and, while
// the screen mirror is on, records each character in both screen buffers.
void SUB_STRINGPRINT(int32_t COLUMN, int32_t ROW, const std::string& TEXT, uint32_t FOREGROUND, uint32_t BACKGROUND);
// The console index of the first colour-table entry equal to COLOR (all 32
// bits), NONE when there is none (7 for a foreground, 15 for a background).
int16_t FUNC_COLORBUFFINDEX(uint32_t COLOR, int16_t NONE);
// Every element of a screen buffer becomes the empty text.
void SUB_SCREENBUFFRESET(SCREENTABLE& BUFFER);
// The screen text of a buffer: its rows top to bottom, an empty cell as a
// blank, SEPARATOR between rows; one CR at the very end is dropped.
std::string FUNC_SCREENBUFFPROJ(const SCREENTABLE& BUFFER, const std::string& SEPARATOR);
// Writes the screen text with both cursors in reverse video to the console
// when it differs from the text written last.
void SUB_ECHOMAINWINDOW();
// The character of a chain cell (a blank for an index outside the chain).
std::string FUNC_CELLCHARACTER(int32_t ID);

// ---------------------------------------------------------------- frame, scroll and status bars
void SUB_PRINTWIRES();
void SUB_HORIZONTALSCROLLBAR();
// Draws the vertical scroll bar; the result is cursor 1's place in the whole
// text, from 0 (first cell) to 1 (last cell).
double FUNC_VERTICALSCROLLBAR();
void SUB_PRINTSTATUSBARS(const double& FRACTION);
// The find strip (Ctrl+F) over its row of the text box while it is open:
// "Find: ", the term typed so far (shaded while selected, else followed by
// the caret) and, where there is room, what Enter, Shift+Enter and Esc do.
void SUB_PRINTFINDSTRIP();

// ---------------------------------------------------------------- body text and cursors
// The body in the current print mode: fast, typo or default.
void SUB_PRINTBODYTEXTGENERAL();
void SUB_PRINTBODYTEXTFAST();
void SUB_PRINTBODYTEXTTYPO();
void SUB_PRINTBODYTEXTDEFAULT();
// The mapped rows 1..VISIBLELINES joined: the visible text.
std::string FUNC_PROJECTVISIBLE();
void SUB_PRINTCURSOR2();
void SUB_PRINTCURSOR1();
// Steps the print mode default -> fast -> typo -> default and reports it.
void SUB_PRINTMODECYCLE();
// A cursor's character as drawn: a blank as "_", a CR as "~".
std::string FUNC_CURSORFACE(int32_t ID);

// ---------------------------------------------------------------- layers, frames and effects
// x + 1 brought towards zero to a multiple of b (the remainder takes the
// sign of x + 1); x + 1 itself for b = 0.
int16_t FUNC_BLOCKROUND(int16_t X, int16_t B);
// Runs the text window's painters in their fixed order.
void SUB_PRINTMAINWINDOW();
// Darkens every third pixel row of the text box.
void SUB_SCANLINEEFFECT();

// ---------------------------------------------------------------- animation routines
// Centred coordinates: pixels from the centre of the current drawing target,
// x to the right, y upwards.
// The sum over the moving points of 1 / their distance from (x, y); infinite
// on a point.
double FUNC_CALCPOTENTIAL(double X, double Y);
// The field at every field cell centre from the charges, handed to the
// cell's particles.
void SUB_CALCULATEFIELD();
// FillBox between the pixels of two centred corners.
void SUB_CLINEBF(double X1, double Y1, double X2, double Y2, uint32_t COLOR);
// PutPixel at a centred point.
void SUB_CPSET(float X, float Y, uint32_t COLOR);
// DrawCircle around a centred point.
void SUB_CCIRCLE(double X, double Y, double RADIUS, uint32_t COLOR);
// The bulk pixel loops of composition and glow: 0 the portable loops, 1 AVX2
// (8 pixels at a time), 2 AVX-512 (16 pixels); at start the widest that the
// processor runs. Every level gives the same pixels.
extern int16_t PIXELSIMDLEVEL;
