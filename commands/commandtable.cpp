// The command table: the words of every stage in the order in which the
// pipeline tries them. Where one word begins another, the longer one comes
// first ("_inboxkill" before "_inbox", "/write!" before "/write").
#include "commands/commandtable.h"

#include <utility>

#include "commands/commands.h"
#include "core/tabs.h"
#include "render/render.h"

namespace {

using ST = COMMANDSTAGE;

// A row as written below. A numbered row (NUMBERS above 0) stands for the
// words WORD + "1" to WORD + NUMBERS, the highest number first, so that
// "/s10" is tried before "/s1". The row with SWITCHES stands for the
// phrases "WORD on" and "WORD off" of each display switch that has a word.
struct ROW {
    const char* WORD = nullptr;
    COMMANDSTAGE STAGE = ST::HYBRID;
    void (*RUN)(const std::string&) = nullptr;
    const char* STATUS = nullptr;
    uint8_t FLAGS = 0;
    void (*RUNNUMBER)(int32_t, const std::string&) = nullptr;
    int32_t NUMBERS = 0;
    std::string (*REWRITE)(const std::string&) = nullptr;
    bool SWITCHES = false;
};

const ROW ROWS[] = {
    // The markers rewrite the command for the rows after them: a batch
    // leaves its last line, an evaluation its value.
    {.WORD = "###", .FLAGS = ARGUMENTASIS, .REWRITE = FUNC_BATCHMARKER},
    {.WORD = "#/", .REWRITE = FUNC_EVALMARKER},
    {.WORD = "##/", .FLAGS = ARGUMENTASIS, .REWRITE = FUNC_INTERPOLATE},
    {.WORD = "/batch", .RUN = SUB_BATCHFILECOMMAND},

    {.WORD = "/diff", .STAGE = ST::DIFF, .RUN = SUB_DIFFCOMMAND, .FLAGS = CURSORSSTAY},

    // The prompts answer before cursor 2 and place the cursors themselves.
    {.WORD = "?", .STAGE = ST::PROMPTS, .RUN = SUB_ELIZAPROMPT, .FLAGS = CURSORSSTAY},
    {.WORD = "#=", .STAGE = ST::PROMPTS, .RUN = SUB_EVALPROMPT, .FLAGS = CURSORSSTAY},
    {.WORD = "[]", .STAGE = ST::PROMPTS, .RUN = SUB_PIPEPROMPT, .FLAGS = CURSORSSTAY},
    {.WORD = "<>", .STAGE = ST::PROMPTS, .RUN = SUB_FILEPROMPT, .FLAGS = CURSORSSTAY},
    {.WORD = "><", .STAGE = ST::PROMPTS, .RUN = SUB_DETACHEDPROMPT, .FLAGS = CURSORSSTAY},
    {.WORD = "##", .STAGE = ST::PROMPTS, .RUN = SUB_HASHPROMPT, .FLAGS = CURSORSSTAY},
    {.WORD = "$$", .STAGE = ST::PROMPTS, .RUN = SUB_CHARACTERPROMPT, .FLAGS = CURSORSSTAY},

    {.WORD = "/path", .STAGE = ST::FILEIO, .RUN = SUB_PATHCOMMAND},
    {.WORD = "/open", .STAGE = ST::FILEIO, .RUN = SUB_OPENCOMMAND},
    {.WORD = "/hex", .STAGE = ST::FILEIO, .RUN = SUB_HEXCOMMAND},
    {.WORD = "/dict", .STAGE = ST::FILEIO, .RUN = SUB_DICTCOMMAND},
    {.WORD = "/write!", .STAGE = ST::FILEIO, .RUN = SUB_WRITEFORCED},
    {.WORD = "/write", .STAGE = ST::FILEIO, .RUN = SUB_WRITECOMMAND},
    {.WORD = "/session", .STAGE = ST::FILEIO, .RUN = SUB_SESSIONCOMMAND},

    {.WORD = "/font", .STAGE = ST::FTBGWDW, .RUN = SUB_FONTCOMMAND},
    {.WORD = "/fs", .STAGE = ST::FTBGWDW, .RUN = SUB_FONTSIZECOMMAND},
    {.WORD = "/cyberbit", .STAGE = ST::FTBGWDW, .RUN = SUB_CYBERBITCOMMAND},
    {.WORD = "/bgimg", .STAGE = ST::FTBGWDW, .RUN = SUB_BGIMGCOMMAND},
    {.WORD = "/widthpx", .STAGE = ST::FTBGWDW, .RUN = SUB_WIDTHCOMMAND},
    {.WORD = "/heightpx", .STAGE = ST::FTBGWDW, .RUN = SUB_HEIGHTCOMMAND},
    {.WORD = "/pt", .STAGE = ST::FTBGWDW, .RUN = SUB_TOPPADCOMMAND},
    {.WORD = "/pb", .STAGE = ST::FTBGWDW, .RUN = SUB_BOTTOMPADCOMMAND},
    {.WORD = "/pl", .STAGE = ST::FTBGWDW, .RUN = SUB_LEFTPADCOMMAND},
    {.WORD = "/pr", .STAGE = ST::FTBGWDW, .RUN = SUB_RIGHTPADCOMMAND},

    {.WORD = "_openhost", .STAGE = ST::TCPIP, .RUN = SUB_OPENHOSTCOMMAND},
    {.WORD = "_openclient", .STAGE = ST::TCPIP, .RUN = SUB_OPENCLIENTCOMMAND},
    {.WORD = "_send", .STAGE = ST::TCPIP, .RUN = SUB_SENDCOMMAND},
    {.WORD = "_close", .STAGE = ST::TCPIP, .RUN = SUB_CLOSECOMMAND},
    {.WORD = "_inboxkill", .STAGE = ST::TCPIP, .RUN = SUB_INBOXKILLCOMMAND},
    {.WORD = "_inbox", .STAGE = ST::TCPIP, .RUN = SUB_INBOXCOMMAND},
    {.WORD = "_clients", .STAGE = ST::TCPIP, .RUN = SUB_CLIENTSCOMMAND},

    // Any text after a console word is ignored.
    {.WORD = "/cons", .STAGE = ST::CONS, .RUN = SUB_CONSOLEON, .STATUS = "Console on"},
    {.WORD = "/coff", .STAGE = ST::CONS, .RUN = SUB_CONSOLEOFF, .STATUS = "Console off"},
    {.WORD = "/cls", .STAGE = ST::CONS, .RUN = SUB_CONSOLECLEAR, .STATUS = "Console cls"},
    {.WORD = "/messages", .STAGE = ST::CONS, .RUN = SUB_MESSAGESCOMMAND},

    // A search term is taken as it stands; the cursors stay.
    {.WORD = "/s",
     .STAGE = ST::SCHWRPTAB,
     .FLAGS = ARGUMENTAFTERONE | CURSORSSTAY,
     .RUNNUMBER = SUB_SEARCHTERMCOMMAND,
     .NUMBERS = SEARCHTERMS},
    {.WORD = "/wrap", .STAGE = ST::SCHWRPTAB, .RUN = SUB_WRAPCOMMAND},
    {.WORD = "/tab", .STAGE = ST::SCHWRPTAB, .RUN = SUB_TABCOMMAND},

    {.STAGE = ST::EFFECTS, .SWITCHES = true},
    {.WORD = "/anim", .STAGE = ST::EFFECTS, .RUN = SUB_ANIMCOMMAND},

    // A base colour is taken as it stands; the cursors stay.
    {.WORD = "/c",
     .STAGE = ST::COLOR,
     .FLAGS = ARGUMENTAFTERONE | CURSORSSTAY,
     .RUNNUMBER = SUB_BASECOLORCOMMAND,
     .NUMBERS = PALETTESIZE},
    {.WORD = "/pal", .STAGE = ST::COLOR, .RUN = SUB_PALETTECOMMAND},
    {.WORD = "/hoff", .STAGE = ST::COLOR, .RUN = SUB_HUEOFFSETCOMMAND},
    {.WORD = "/hrot", .STAGE = ST::COLOR, .RUN = SUB_HUEROTATIONCOMMAND},
    {.WORD = "/c bg", .STAGE = ST::COLOR, .RUN = SUB_BACKGROUNDCOLORCOMMAND},
    {.WORD = "/c search", .STAGE = ST::COLOR, .RUN = SUB_SEARCHCOLORCOMMAND},
    {.WORD = "/c textback", .STAGE = ST::COLOR, .RUN = SUB_TEXTBACKCOMMAND},
    {.WORD = "/c texthigh", .STAGE = ST::COLOR, .RUN = SUB_TEXTHIGHCOMMAND},
    {.WORD = "/c titlecolor", .STAGE = ST::COLOR, .RUN = SUB_TITLECOLORCOMMAND},
};

COMMAND FUNC_COMMANDOF(const ROW& R, std::string WORD, int32_t NUMBER) {
    return COMMAND{std::move(WORD), R.STAGE, R.RUN, R.RUNNUMBER, R.REWRITE, NUMBER, R.STATUS, R.FLAGS};
}

std::vector<COMMAND> FUNC_MAKETABLE() {
    std::vector<COMMAND> TABLE;
    for (const ROW& R : ROWS) {
        if (R.SWITCHES) {
            for (int32_t ID = 0; ID < DISPLAYSWITCHCOUNT; ID++) {
                const char* WORD = DISPLAYSWITCHES[ID].WORD;
                if (WORD == nullptr) continue;
                ROW ON = R, OFF = R;
                ON.RUNNUMBER = SUB_SWITCHONCOMMAND;
                OFF.RUNNUMBER = SUB_SWITCHOFFCOMMAND;
                TABLE.push_back(FUNC_COMMANDOF(ON, std::string(WORD) + " on", ID));
                TABLE.push_back(FUNC_COMMANDOF(OFF, std::string(WORD) + " off", ID));
            }
        } else if (R.NUMBERS > 0) {
            for (int32_t K = R.NUMBERS; K >= 1; K--) TABLE.push_back(FUNC_COMMANDOF(R, R.WORD + std::to_string(K), K));
        } else {
            TABLE.push_back(FUNC_COMMANDOF(R, R.WORD, 0));
        }
    }
    return TABLE;
}

}  // namespace

const std::vector<COMMAND>& FUNC_COMMANDTABLE() {
    static const std::vector<COMMAND> TABLE = FUNC_MAKETABLE();
    return TABLE;
}

const std::string& FUNC_COMMANDWORD(void (*RUN)(const std::string&)) {
    for (const COMMAND& C : FUNC_COMMANDTABLE())
        if (C.RUN == RUN) return C.WORD;
    static const std::string NONE;
    return NONE;
}

const std::string& FUNC_COMMANDWORD(std::string (*REWRITE)(const std::string&)) {
    for (const COMMAND& C : FUNC_COMMANDTABLE())
        if (C.REWRITE == REWRITE) return C.WORD;
    static const std::string NONE;
    return NONE;
}

const std::string& FUNC_COMMANDWORD(void (*RUNNUMBER)(int32_t, const std::string&), int32_t NUMBER) {
    for (const COMMAND& C : FUNC_COMMANDTABLE())
        if (C.RUNNUMBER == RUNNUMBER && C.NUMBER == NUMBER) return C.WORD;
    static const std::string NONE;
    return NONE;
}
