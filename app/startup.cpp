// Start-up: the window and the console, the start values of every
// subsystem's variables, the command-line file, the layers, the palette, the
// chain, the background, the Mavlet and ELIZA tables, the animation, the
// dictionary, the help tab and the first frame (the main loop follows, in
// app/mainloop.cpp).
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/dictionary.h"
#include "core/fileread.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"
#include "render/render.h"

std::string THEFILEIN;
std::string THEFIRSTSTRING;

int32_t KEYNOW = 0;
int16_t STATENOW = 0;

const char* const DICTIONARYFILE = "../dict/english.txt";
const char* const OUTOFMEMORY = "Out of memory";
const char* const READMEFILE = "../README.txt";
const std::vector<std::string> HELPFILES = {
    "../doc/KEYSTROKES.txt", "../doc/ASCII.txt", "../doc/PROMPTS.txt", "../doc/COMMANDS.txt",
    "../doc/HYBRID.txt",     "../doc/BATCH.txt", "../doc/TCPIP.txt",   "../doc/VNRTERM.txt",
};

namespace {

// Step 1: the window, then the console, which is left hidden.
void SUB_STARTWINDOWANDCONSOLE() {
    while (!WindowExists()) {
    }
    SetWindowTitle("Vorn");
    WINDOWTITLE = "Vorn";
    SetWindowIcon();
    EnableFileDrop();
    ShowConsole();
    while (!ConsoleExists()) {
    }
    SetConsoleCaption("Vorn");
    HideConsole();
}

}  // namespace

// Step 2: constants and key codes.
void SUB_SETCONSTANTS() {
    PI = 4 * std::atan(1.0);
    SQRT02 = std::sqrt(2.0) / 10;
    HASHPRIMETABS = 65521;
    HASHPRIMEDICT = 1048583;
    LF = std::string(1, char(10));
    CR = std::string(1, char(13));
    SPACEBAR = " ";
    HOLDINGCTRL = -1;
    HOLDINGALT = -1;
    HOLDINGSHIFT = -1;
    MOUSEBUTTONSHELD = 0;
    KEYBOARDBKSP = 8;
    KEYBOARDTAB = 9;
    KEYBOARDENTER = 13;
    KEYBOARDESC = 27;
    KEYBOARDSPACE = 32;
    // F1 to F10 are the scan codes 59 to 68 times 256.
    int32_t* const FUNCTIONKEYS[] = {&KEYBOARDF1, &KEYBOARDF2, &KEYBOARDF3, &KEYBOARDF4, &KEYBOARDF5,
                                     &KEYBOARDF6, &KEYBOARDF7, &KEYBOARDF8, &KEYBOARDF9, &KEYBOARDF10};
    for (int32_t I = 0; I < 10; I++) *FUNCTIONKEYS[I] = (59 + I) * 256;
    KEYBOARDF11 = 133 * 256;
    KEYBOARDF12 = 134 * 256;
    KEYBOARDHOME = 71 * 256;
    KEYBOARDUPARROW = 72 * 256;
    KEYBOARDPGUP = 73 * 256;
    KEYBOARDLEFTARROW = 75 * 256;
    KEYBOARDRIGHTARROW = 77 * 256;
    KEYBOARDEND = 79 * 256;
    KEYBOARDDOWNARROW = 80 * 256;
    KEYBOARDPGDN = 81 * 256;
    KEYBOARDINS = 82 * 256;
    KEYBOARDDEL = 83 * 256;
    KEYBOARDRIGHTSHIFT = 100303;
    KEYBOARDLEFTSHIFT = 100304;
    KEYBOARDRIGHTCTRL = 100305;
    KEYBOARDLEFTCTRL = 100306;
    KEYBOARDRIGHTALT = 100307;
    KEYBOARDLEFTALT = 100308;
}

// Step 3: the TCP answer and client slots, drawing and the screen mirror.
void SUB_SETSERVICES() {
    PONG = "PONG" + CR;
    LOCALHOSTHANDLE = 0;
    REMOTECLIENTHANDLE.assign(REMOTECLIENTS + 1, 0);
    STREAMIN.assign(REMOTECLIENTS + 1, "");
    INBOX.clear();
    GRAPHICSTOGGLE = 1;
    SCREENBUFFERTOGGLE = -1;
    WORKROUTINES = WORKWAYS{SUB_SHOWWORKFRAME};
}

namespace {

// Step 4: the first argument names the file whose text becomes the first
// text of tab 1 (the others go to the next tabs once the tables exist); a
// relative name is taken from the folder the program was started from.
// Why the command-line file could not be read, for the status message.
std::string THEFILEINERROR;
int64_t STARTFILEBOUND = -1;
// What the read of the command-line file met that its text does not show,
// and its form and place on disk, for tab 1's file.
FILETEXT THEFILEINREAD;
std::string THEFILEINNOTE;

void SUB_READCOMMANDLINE() {
    THEFILEIN.clear();
    THEFIRSTSTRING.clear();
    THEFILEINERROR.clear();
    THEFILEINREAD = FILETEXT{};
    THEFILEINNOTE.clear();
    if (GetArgumentCount() > 0) {
        THEFILEIN = GetArgument(1);
        // A file that cannot fit in the memory the system has left is
        // refused at once, rather than read until the system ends the
        // program: one of more than half that memory.
        const uint64_t FREE = GetAvailableMemory();
        STARTFILEBOUND = FREE > 0 ? int64_t(FREE / 2) : -1;
        try {
            // UTF-8 comes in decoded when code page 437 has all its
            // characters; the form is kept for writing the file back.
            THEFILEINREAD = FUNC_READFILETEXT(FUNC_USERFILEPATH(THEFILEIN), STARTFILEBOUND);
            THEFIRSTSTRING.swap(THEFILEINREAD.TEXT);
            THEFILEINERROR = FILEREADERROR;
            THEFILEINNOTE = FUNC_LOADNOTE(THEFILEINREAD.FORM);
        } catch (const std::bad_alloc&) {
            std::string().swap(THEFIRSTSTRING);
            THEFILEINERROR = OUTOFMEMORY;
        }
    }
}

// A name on the command line for a file that does not exist yet in a folder
// that does: the tab takes the name, and the first write makes the file.
bool FUNC_NEWFILENAME(const std::string& NAME) {
    const std::string PATH = FUNC_USERFILEPATH(NAME);
    if (PATH.empty() || PATH.back() == '/' || FileExists(PATH) || DirectoryExists(PATH)) return false;
    const size_t SLASH = PATH.find_last_of('/');
    return SLASH == std::string::npos || DirectoryExists(SLASH == 0 ? "/" : PATH.substr(0, SLASH));
}

// Tab TAB, whose text (TEXT, chain text) matches no file yet, takes the
// name NAME of a new one.
void SUB_TAKENEWFILE(int32_t TAB, const std::string& NAME, const std::string& TEXT) {
    FILETEXT NEW;
    NEW.FORM = FUNC_NEWFILEFORM();
    SUB_NOTETABSAVED(TAB, TEXT);
    SUB_TAKETABFILE(TAB, NAME, NEW, true);
}

// Tabs 2 to 8 (the standard tabs before the help tab) take the files named
// after the first, one each, read and taken as tab 1's is; the names beyond
// are not opened. Returns what the status should tell of them: the first
// name that could not be read, or the names not opened.
std::string FUNC_READMORESTARTFILES() {
    std::string NOTE;
    const int32_t COUNT = GetArgumentCount();
    const int32_t LAST = std::min<int32_t>(COUNT, TABSTANDARDTOTAL - 1);
    for (int32_t TAB = 2; TAB <= LAST; TAB++) {
        const std::string NAME = GetArgument(TAB);
        const std::string PATH = FUNC_USERFILEPATH(NAME);
        const std::string TABNOTE = "Tab " + std::to_string(TAB) + ": ";
        if (!FileExists(PATH)) {
            if (FUNC_NEWFILENAME(NAME))
                SUB_TAKENEWFILE(TAB, NAME, " ");
            else if (NOTE.empty())
                NOTE = TABNOTE + FUNC_NOTFOUNDMESSAGE(NAME);
            continue;
        }
        const uint64_t FREE = GetAvailableMemory();
        FILETEXT READ;
        try {
            READ = FUNC_READFILETEXT(PATH, FREE > 0 ? int64_t(FREE / 2) : -1);
            if (FILEREADERROR.empty() && !FUNC_CHAINTEXTINPLACE(READ.TEXT)) READ.TEXT = FUNC_CHAINTEXT(READ.TEXT);
        } catch (const std::bad_alloc&) {
            if (NOTE.empty()) NOTE = TABNOTE + OUTOFMEMORY;
            continue;
        }
        if (!FILEREADERROR.empty()) {
            if (NOTE.empty())
                NOTE = TABNOTE + (FILEREADERROR == FILETOOLARGE ? std::string("File too large for the memory left")
                                                                : FUNC_UNREADABLEMESSAGE(FILEREADERROR));
            continue;
        }
        std::string& TEXT = TABCONTENT[size_t(TAB)];
        TEXT.swap(READ.TEXT);
        SUB_NOTETABSAVED(TAB, TEXT);
        SUB_TAKETABFILE(TAB, NAME, READ, TEXT == " ");
    }
    if (COUNT > LAST && COUNT > 1) {
        std::string NAMES;
        for (int32_t K = std::max<int32_t>(LAST + 1, 2); K <= COUNT; K++)
            NAMES += (NAMES.empty() ? "" : ", ") + GetArgument(K);
        if (NOTE.empty()) NOTE = "Not opened (tabs 1 to " + std::to_string(LAST) + " only): " + NAMES;
    }
    return NOTE;
}

}  // namespace

// Steps 5 and 6: the built-in font and the four layers of 72 x 23 cells.
void SUB_MAKELAYERS() {
    // The save folder beside the bin folder, made absolute now: a later
    // change of the shell's folder moves no save.
    FILESAVEPATH = FUNC_RESOLVEDSAVEPATH("../save/");
    PROGRAMSAVEPATH = FILESAVEPATH;
    FONTFILENAME = std::string("../font/") + "Courier-Bold.ttf";
    FONTSIZE = 17;
    FONTHANDLE = 0;
    SUB_APPLYFONT();
    FUNC_REPLACELAYERS(FONTWIDTH * 72, FONTHEIGHT * 23);
}

// Step 7: colours, console colour indices and the palette.
void SUB_SETCOLORS() {
    BACKGROUNDCOLOR = PackColor(0, 0, 39, 155);
    CURSOR1BACK = PackColor(0, 167, 255, 255);
    CURSOR2BACK = PackColor(255, 0, 167, 255);
    CURSORMIXEDBACK = PackColor(0, 240, 240, 255);
    CURSORSTDFACE = PackColor(0, 0, 39, 255);
    SCROLLBARBACK = PackColor(98, 98, 98, 255);
    SCROLLBARBASE = PackColor(48, 48, 48, 255);
    SCROLLBARFACE = PackColor(0, 49, 78, 255);
    STATUSBARFACE = PackColor(69, 118, 147, 255);
    TEXTBACK = PackColor(0, 49, 78, 100);
    TEXTHIGH = PackColor(78, 49, 78, 200);
    TEXTSEARCHBACK = PackColor(78, 149, 78, 200);
    TEXTTYPO = PackColor(255, 0, 0, 200);
    TITLECOLOR = PackColor(255, 167, 0, 255);
    WIRECOLOR = PackColor(48, 48, 48, 255);
    BACKGROUNDCOLORBUFF = 1;
    CURSOR1BACKBUFF = 3;
    CURSOR2BACKBUFF = 5;
    CURSORMIXEDBACKBUFF = 11;
    CURSORSTDFACEBUFF = 15;
    SCROLLBARBACKBUFF = 7;
    SCROLLBARBASEBUFF = 8;
    SCROLLBARFACEBUFF = 8;
    STATUSBARFACEBUFF = 9;
    TEXTBACKBUFF = 9;
    TEXTFASTBUFF = 12;
    TEXTHIGHBUFF = 4;
    TEXTSEARCHBACKBUFF = 14;
    TEXTTYPOBUFF = 4;
    TITLECOLORBUFF = 13;
    WIRECOLORBUFF = 8;
    HUEOFFSET = 0.5;
    HUEROTATION = 0.05;
    PALETTECONSTANT = 2;
    SUB_INITCOLORLIST();
    SUB_SETPALETTE();
}

// Step 8: the empty chain, the tab table and the undo ring.
void SUB_MAKETABLES() {
    BOC = 0;
    SPACECHUNK = 64;
    EOC = SPACECHUNK;
    SUB_DIMCHAIN();
    TABSTANDARDTOTAL = 9;
    TABEXTENDEDTOTAL = 65536;
    TABCONTENT.assign(size_t(TABEXTENDEDTOTAL) + 1, std::string());
    TABFILES.clear();
    TABACTIVE = 1;
    // The history is on from the start.
    UNDOTOGGLE = 1;
    UNDOTOTAL = 256;
    UNDOINDEX = UNDOTOTAL;
    UNDODATA.assign(size_t(UNDOTOTAL) + 1, {});
    SUB_FORGETTABHISTORIES();
}

// Step 9: margins, wrap mode and the text window of the main layer.
void SUB_SETGEOMETRY() {
    HSCROLL = 1;
    PADTOP = 1;
    PADLEFT = 1;
    PADBOTTOM = 1;
    PADRIGHT = 1;
    TEXTWRAPPING = 1;
    TEXTWHITESPACETOGGLE = -1;
    INSERTKEYTOGGLE = -1;
    SUB_INITTEXTWINDOW(GetTargetWidth(), GetTargetHeight());
    SUB_DIMSCREENBUFFERS();
    CURSORMODE = -1;
    STATUSMESSAGE = "Press F1 for README";
    SUB_FORGETSTATUSES();
}

// Step 10: the display and sound switches and the first search term.
void SUB_SETSWITCHES() {
    BACKGROUNDIMGTOGGLE = 1;
    SCANLINEEFFECTTOGGLE = 1;
    STRUCTUREEFFECTSTOGGLE = 1;
    ANIMATIONMODE = 2;
    ANIMATIONSCALAR = 0;
    GLOWTOGGLE = -1;
    SOUNDEFFECTSTOGGLE = 1;
    PLAINPRINT = -1;
    TYPOPRINT = -1;
    SEARCHLIST.assign(SEARCHTERMS + 1, std::string());
    SEARCHLIST[1] = "Search";
    SUB_CLOSEFINDSTRIP();
}

namespace {

// The background picture, from the program's folder.
std::string FUNC_BACKGROUNDFILE() { return std::string("../background/") + "mandel-b-75.png"; }

// Step 11: the background layer, and the background picture to come when
// the file is there. A picture that cannot be decoded counts as none.
void SUB_LOADBACKGROUND() {
    BGIMGFILE = FUNC_BACKGROUNDFILE();
    BGIMG = NOPICTURE;
    PICTUREPENDING.clear();
    // A picture whose decoding is done is laid in now. Otherwise it is not
    // waited for: the first frames show the plain box, its decoding begins
    // (when it has not) once the first frame is shown, and the main loop
    // lays it in when it is ready.
    if (FileExists(BGIMGFILE)) {
        if (ImageFilePreloaded(BGIMGFILE) && !ImageFileDecoding(BGIMGFILE)) {
            const int32_t PICTURE = LoadImageFile(BGIMGFILE);
            if (PICTURE != 0) BGIMG = PICTURE;
        } else {
            PICTUREPENDING = BGIMGFILE;
        }
    }
    SUB_INITBACKGROUND();
}

}  // namespace

// Step 14: the passes per animation step by mode, and each mode's set-up.
void SUB_SETANIMATION() {
    ANIMATIONREFRESH.assign(4, 0);
    ANIMATIONREFRESH[0] = 3;
    ANIMATIONREFRESH[1] = 10;
    SUB_INITANIMATIONPOINTS();
    ANIMATIONREFRESH[2] = 10;
    SUB_INITANIMATIONCOLUMNS();
    ANIMATIONREFRESH[3] = 3;
    SUB_INITANIMATIONFIELD();
}

namespace {

// What start-up could not find or read, each a note of the start in place
// of the README hint: the file named on the command line (or what its read
// met that its text does not show), the dictionary, the README.
void SUB_REPORTMISSINGFILES() {
    if (!THEFILEIN.empty() && !FileExists(FUNC_USERFILEPATH(THEFILEIN))) {
        SUB_ADDSTARTNOTE(TABFILES.count(1) != 0 ? "New file " + THEFILEIN : FUNC_NOTFOUNDMESSAGE(THEFILEIN));
    } else if (THEFILEINERROR == OUTOFMEMORY) {
        SUB_ADDSTARTNOTE(OUTOFMEMORY);
    } else if (THEFILEINERROR == FILETOOLARGE) {
        SUB_ADDSTARTNOTE("File too large for the memory left (over " + std::to_string(STARTFILEBOUND >> 20) + " MB)");
    } else if (!THEFILEINERROR.empty()) {
        SUB_ADDSTARTNOTE(FUNC_UNREADABLEMESSAGE(THEFILEINERROR));
    } else {
        SUB_ADDSTARTNOTE(THEFILEINNOTE);
    }
    if (!FileExists(DICTIONARYFILE)) SUB_ADDSTARTNOTE("Dictionary not found");
    if (!FileExists(READMEFILE)) SUB_ADDSTARTNOTE("README not found");
}

// The recovery files the last run left (written since the start before),
// named in a note of the start.
void SUB_REPORTRECOVERY() {
    const std::vector<std::string> FOUND = FUNC_RECOVEREDSINCELASTSTART();
    if (FOUND.empty()) return;
    std::string NAMES;
    for (const std::string& NAME : FOUND) NAMES += (NAMES.empty() ? "" : ", ") + NAME;
    SUB_ADDSTARTNOTE("Recovered text: " + NAMES);
}

}  // namespace

std::string FUNC_HELPTEXT() {
    std::string HELP;
    if (FileExists(READMEFILE)) HELP = FUNC_INPUTFILETOSTRING(READMEFILE);
    for (const std::string& NAME : HELPFILES)
        if (FileExists(NAME)) HELP += CR + FUNC_INPUTFILETOSTRING(NAME);
    return HELP;
}

void SUB_STARTUP() {
    // A session kept by an earlier start in this process ends here.
    SUB_ENDJOURNAL(false);
    // With a file named, the background picture decodes while the file is
    // read, and the first frame shows it when it is done by then; without,
    // the start is too short for it, and its decoding waits for the first
    // frame.
    if (GetArgumentCount() > 0) PreloadImageFile(FUNC_BACKGROUNDFILE());
    SUB_STARTWINDOWANDCONSOLE();
    RemoveLeftoverWrites();
    SUB_SETCONSTANTS();
    SUB_SETSERVICES();
    SUB_READCOMMANDLINE();
    SUB_MAKELAYERS();
    SUB_SETCOLORS();
    SUB_MAKETABLES();
    SUB_SETGEOMETRY();
    SUB_SETSWITCHES();
    SUB_INITMAVLET();
    SUB_INITELIZA();
    SUB_SETANIMATION();

    // Step 15: the dictionary, loaded when it is first asked (the first
    // frame of a text with words asks it) or after the first frame.
    SUB_DICTIONARYCLEAR();
    SUB_DICTIONARYLOADLATER(DICTIONARYFILE);
    SUB_LOADBACKGROUND();

    // Step 16: the first text; view and both cursors on its first cell. The
    // chain holds the text from here on: the read copy is let go.
    // What an empty tab holds is noted first: a tab that holds only that
    // has nothing to recover.
    SUB_INITTEXTCHAIN(std::string());
    SUB_STARTRECOVERY();
    // The read text, made chain text where it lies, is the chain's text: it
    // is noted as saved without reading the chain back, and it goes to the
    // history (kept while the history is on, else let go as the cells are
    // written).
    bool NOTED = FUNC_CHAINTEXTINPLACE(THEFIRSTSTRING);
    if (NOTED && !THEFILEIN.empty()) SUB_NOTETABSAVED(TABACTIVE, THEFIRSTSTRING);
    // A text too large for the memory left starts the program empty.
    try {
        SUB_UNDOLOADTEXT(std::move(THEFIRSTSTRING), true);
    } catch (const std::bad_alloc&) {
        std::string().swap(THEFIRSTSTRING);
        SUB_INITTEXTCHAIN(THEFIRSTSTRING);
        THEFILEINERROR = OUTOFMEMORY;
        NOTED = false;
    }
    if (!NOTED && !THEFILEIN.empty()) SUB_NOTETABSAVED(TABACTIVE, FUNC_WHOLETEXT());
    // The file read is the tab's file, to write back to; an empty one left
    // the empty tab's blank.
    if (!THEFILEIN.empty() && THEFILEINREAD.STAMP.EXISTS && THEFILEINERROR.empty())
        SUB_TAKETABFILE(TABACTIVE, THEFILEIN, THEFILEINREAD, FUNC_TEXTLENGTH() == 1 && FUNC_WHOLETEXT() == " ");
    else if (!THEFILEIN.empty() && THEFILEINERROR.empty() && FUNC_NEWFILENAME(THEFILEIN))
        SUB_TAKENEWFILE(TABACTIVE, THEFILEIN, FUNC_WHOLETEXT());
    const std::string MORENOTE = FUNC_READMORESTARTFILES();
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
    std::string().swap(THEFIRSTSTRING);

    // Step 17: the help tab.
    TABCONTENT[size_t(TABSTANDARDTOTAL)] = FUNC_HELPTEXT();
    SUB_NOTETABSAVED(TABSTANDARDTOTAL, TABCONTENT[size_t(TABSTANDARDTOTAL)]);
    SUB_RESTORESESSION();
    SUB_REPORTRECOVERY();
    SUB_REPORTMISSINGFILES();
    SUB_ADDSTARTNOTE(MORENOTE);
    // On every way out, the changed texts are written to the save folder
    // and the shell prompt's temporary folder goes.
    SetEndHook(SUB_LASTWORDS);

    // Steps 18 to 20: the first layout and frame, the time of the last
    // action, and the key-release timer, created stopped.
    SUB_MAPANDCALIBRATE();
    FUNC_FOLLOWTABFILE();
    SUB_PRINTECHOEVERYTHING();
    LASTACTION = GetDaySeconds();
    KEYTIMER = CreateTimer(0.05, SUB_SOUNDKEYRELEASE);
}

std::string PICTUREPENDING;

bool FUNC_TAKEPENDINGPICTURE(bool WAIT) {
    if (PICTUREPENDING.empty()) return false;
    if (!WAIT && (!ImageFilePreloaded(PICTUREPENDING) || ImageFileDecoding(PICTUREPENDING))) return false;
    const std::string FILE = PICTUREPENDING;
    PICTUREPENDING.clear();
    // The picture command chose another picture (or this one again) since.
    if (BGIMG != NOPICTURE || BGIMGFILE != FILE) {
        DropPreloadedImage(FILE);
        return false;
    }
    const int32_t PICTURE = LoadImageFile(FILE);
    if (PICTURE == 0) return false;
    BGIMG = PICTURE;
    SUB_INITBACKGROUND();
    SUB_PRINTEVERYTHING();
    return true;
}

void SUB_BEGINPENDINGPICTURE() {
    if (PICTUREPENDING.empty() || ImageFilePreloaded(PICTUREPENDING)) return;
    if (BGIMG == NOPICTURE && BGIMGFILE == PICTUREPENDING) PreloadImageFile(PICTUREPENDING);
    // No thread to decode it on, or a picture chosen since: taken (or let
    // go) here.
    if (!ImageFilePreloaded(PICTUREPENDING)) FUNC_TAKEPENDINGPICTURE(true);
}

void SUB_LASTWORDS() {
    SUB_WRITERECOVERY();
    SUB_ENDJOURNAL(true);
    SUB_REMOVEPRIVATEFOLDER();
}
