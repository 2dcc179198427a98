// The command table: every command word of the pipeline, in the order in
// which the words are tried, with the routine that runs its command. The
// stage files define the routines, the pipeline (commands/pipeline.cpp) walks
// the table with one matcher and the settings batch writes its lines from
// the table's words. Included by commands/ alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The stages, in pipeline order: each names the rows of one theme, which its
// FUNC_EVAL... routine of commands/commands.h tries on its own.
enum class COMMANDSTAGE : uint8_t { HYBRID, DIFF, PROMPTS, FILEIO, FTBGWDW, TCPIP, CONS, SCHWRPTAB, EFFECTS, COLOR };

// How a row takes its argument and what it leaves. Without a flag the
// argument is the text after the word with blanks removed at both ends, and
// cursor 1 moves to cursor 2 once the routine is done.
enum COMMANDFLAG : uint8_t {
    ARGUMENTASIS = 1,      // the text after the word as it stands
    ARGUMENTAFTERONE = 2,  // the text after the word less its first character, whatever it is
    CURSORSSTAY = 4,       // the cursors stay where the routine leaves them
};

// One command word. Exactly one of the three routines is set: RUN takes the
// command; RUNNUMBER takes it with the row's NUMBER (a search term's slot, a
// base colour, a switch); REWRITE gives the command text that the rows after
// it see (the markers of the first stage). STATUS, when set, is the status
// message after RUN.
struct COMMAND {
    std::string WORD;
    COMMANDSTAGE STAGE;
    void (*RUN)(const std::string& ARGUMENT);
    void (*RUNNUMBER)(int32_t NUMBER, const std::string& ARGUMENT);
    std::string (*REWRITE)(const std::string& ARGUMENT);
    int32_t NUMBER;
    const char* STATUS;
    uint8_t FLAGS;
};

// The table, made on the first call.
const std::vector<COMMAND>& FUNC_COMMANDTABLE();
// The word of the row that RUN runs, of the row that RUNNUMBER runs with
// NUMBER and of the marker that REWRITE rewrites.
const std::string& FUNC_COMMANDWORD(void (*RUN)(const std::string&));
const std::string& FUNC_COMMANDWORD(std::string (*REWRITE)(const std::string&));
const std::string& FUNC_COMMANDWORD(void (*RUNNUMBER)(int32_t, const std::string&), int32_t NUMBER);

// ---------------------------------------------------------------- the routines, by stage
// The markers and "/batch" (commands/pipeline.cpp).
std::string FUNC_BATCHMARKER(const std::string& REST);
std::string FUNC_EVALMARKER(const std::string& ARGUMENT);
std::string FUNC_INTERPOLATE(const std::string& REST);
void SUB_BATCHFILECOMMAND(const std::string& NAME);
// "/diff" (commands/diff.cpp).
void SUB_DIFFCOMMAND(const std::string& ARGUMENT);
// The prompts (commands/prompts.cpp).
void SUB_ELIZAPROMPT(const std::string& Q);
void SUB_EVALPROMPT(const std::string& Q);
void SUB_PIPEPROMPT(const std::string& Q);
void SUB_FILEPROMPT(const std::string& Q);
void SUB_DETACHEDPROMPT(const std::string& Q);
void SUB_HASHPROMPT(const std::string& Q);
void SUB_CHARACTERPROMPT(const std::string& Q);
// Files (commands/fileio.cpp).
void SUB_PATHCOMMAND(const std::string& ARGUMENT);
void SUB_OPENCOMMAND(const std::string& ARGUMENT);
void SUB_HEXCOMMAND(const std::string& ARGUMENT);
void SUB_DICTCOMMAND(const std::string& ARGUMENT);
void SUB_WRITEFORCED(const std::string& ARGUMENT);
void SUB_WRITECOMMAND(const std::string& ARGUMENT);
// Fonts, picture, window size and margins (commands/fontwindow.cpp).
void SUB_FONTCOMMAND(const std::string& ARGUMENT);
void SUB_FONTSIZECOMMAND(const std::string& ARGUMENT);
void SUB_CYBERBITCOMMAND(const std::string& ARGUMENT);
void SUB_BGIMGCOMMAND(const std::string& ARGUMENT);
void SUB_WIDTHCOMMAND(const std::string& ARGUMENT);
void SUB_HEIGHTCOMMAND(const std::string& ARGUMENT);
void SUB_TOPPADCOMMAND(const std::string& ARGUMENT);
void SUB_BOTTOMPADCOMMAND(const std::string& ARGUMENT);
void SUB_LEFTPADCOMMAND(const std::string& ARGUMENT);
void SUB_RIGHTPADCOMMAND(const std::string& ARGUMENT);
// TCP (commands/tcpip.cpp).
void SUB_OPENHOSTCOMMAND(const std::string& ARGUMENT);
void SUB_OPENCLIENTCOMMAND(const std::string& ARGUMENT);
void SUB_SENDCOMMAND(const std::string& ARGUMENT);
void SUB_CLOSECOMMAND(const std::string& ARGUMENT);
void SUB_INBOXKILLCOMMAND(const std::string& ARGUMENT);
void SUB_INBOXCOMMAND(const std::string& ARGUMENT);
void SUB_CLIENTSCOMMAND(const std::string& ARGUMENT);
// Console, search terms, wrap mode and tab (commands/consolesearch.cpp).
void SUB_CONSOLEON(const std::string& IGNORED);
void SUB_CONSOLEOFF(const std::string& IGNORED);
void SUB_CONSOLECLEAR(const std::string& IGNORED);
void SUB_MESSAGESCOMMAND(const std::string& IGNORED);
void SUB_SEARCHTERMCOMMAND(int32_t SLOT, const std::string& TERM);
void SUB_WRAPCOMMAND(const std::string& ARGUMENT);
void SUB_TABCOMMAND(const std::string& ARGUMENT);
// "/session on", "/session off": the session journal kept or not (off: the
// next start is fresh); without a word, the status says which.
void SUB_SESSIONCOMMAND(const std::string& ARGUMENT);
// Display switches and the animation (commands/effects.cpp).
void SUB_SWITCHONCOMMAND(int32_t SWITCH, const std::string& IGNORED);
void SUB_SWITCHOFFCOMMAND(int32_t SWITCH, const std::string& IGNORED);
void SUB_ANIMCOMMAND(const std::string& ARGUMENT);
// Colours (commands/colors.cpp).
void SUB_BASECOLORCOMMAND(int32_t K, const std::string& VECTOR);
void SUB_PALETTECOMMAND(const std::string& ARGUMENT);
void SUB_HUEOFFSETCOMMAND(const std::string& ARGUMENT);
void SUB_HUEROTATIONCOMMAND(const std::string& ARGUMENT);
void SUB_BACKGROUNDCOLORCOMMAND(const std::string& ARGUMENT);
void SUB_SEARCHCOLORCOMMAND(const std::string& ARGUMENT);
void SUB_TEXTBACKCOMMAND(const std::string& ARGUMENT);
void SUB_TEXTHIGHCOMMAND(const std::string& ARGUMENT);
void SUB_TITLECOLORCOMMAND(const std::string& ARGUMENT);
