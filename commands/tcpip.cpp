// The TCP host and client. The command stage opens a host, connects to one,
// sends texts, closes connections, shows the inbox and lists the client
// slots; the host poll (app/hostpoll.cpp) serves the clients of an open host
// once per pass of the main loop, with the slots' bookkeeping kept here.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/chain.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// ---------------------------------------------------------------- shared steps

// What the status adds when a host listens beyond loopback.
const char* const WIDEHOSTWARNING = "; anyone who can reach it can type into this editor";

// What each slot's connection has shown of HTTP so far: its first bytes
// after any leading blanks and line ends (up to PEERSTARTBYTES), and how
// far the current line has matched a "Host" header (HOSTLINE), so that
// both are seen however the peer splits what it sends. A connection that
// speaks HTTP is closed before anything it sent is typed.
constexpr size_t PEERSTARTBYTES = 8;
std::vector<std::string> PEERSTART(REMOTECLIENTS + 1);
// 0 at the start of a line, 1 to 4 after that many letters of "host", 5
// after "host" and blanks, -1 elsewhere in a line.
constexpr int LINESTART = 0, HOSTANDBLANKS = 5, INLINE = -1;
std::vector<int> HOSTLINE(REMOTECLIENTS + 1, LINESTART);

// Request methods of HTTP (HTTP/2 begins with "PRI * HTTP/2.0"): a browser
// that a web page sends to the host's port begins with one of them.
const char* const HTTPMETHODS[] = {"GET",    "POST",    "PUT",   "OPTIONS", "HEAD",
                                   "DELETE", "CONNECT", "PATCH", "TRACE",   "PRI"};

bool FUNC_BLANKORLINEEND(char CH) {
    return CH == ' ' || CH == '\t' || CH == '\r' || CH == '\n' || CH == '\v' || CH == '\f';
}

// True when the first bytes are a request line: a method, in any case,
// followed by any blank.
bool FUNC_REQUESTLINE(const std::string& START) {
    for (const char* METHOD : HTTPMETHODS) {
        const size_t LENGTH = std::strlen(METHOD);
        if (START.size() > LENGTH && strncasecmp(START.c_str(), METHOD, LENGTH) == 0 &&
            FUNC_BLANKORLINEEND(START[LENGTH]))
            return true;
    }
    return false;
}

// Follows the lines of what just came; true once one begins with "Host",
// in any case, then optional blanks and a colon.
bool FUNC_HOSTHEADER(int& STATE, const std::string& NEW) {
    static const char HOST[] = "host";
    for (char CH : NEW) {
        if (CH == '\r' || CH == '\n') {
            STATE = LINESTART;
        } else if (STATE >= LINESTART && STATE < 4) {
            STATE = std::tolower(static_cast<unsigned char>(CH)) == HOST[STATE] ? STATE + 1 : INLINE;
        } else if (STATE >= 4) {
            if (CH == ':') return true;
            STATE = CH == ' ' || CH == '\t' ? HOSTANDBLANKS : INLINE;
        }
    }
    return false;
}

// A handle as the user types it: the number read from the text, rounded to
// the nearest whole number (ties to even).
int32_t FUNC_HANDLEFROMTEXT(const std::string& TEXT) { return FUNC_ROUNDTOLONG(ParseNumber(TEXT)); }

// ---------------------------------------------------------------- the command stage

// Inserts the text on its own lines before cursor 2.
void SUB_ANSWER(const std::string& TEXT) { SUB_INSERTOUTPUT(CR + TEXT + CR); }

// A command's message, in the text and in the status bar.
void SUB_REPORT(const std::string& MESSAGE) {
    SUB_ANSWER(MESSAGE);
    STATUSMESSAGE = MESSAGE;
}

}  // namespace

// "_openhost TCP/IP:port[:address]". The listener of an earlier host is
// closed first, so that no listener is left behind and the same port can be
// opened again. The status names the addresses the host listens on.
void SUB_OPENHOSTCOMMAND(const std::string& ARGUMENT) {
    if (LOCALHOSTHANDLE != 0) CloseTcp(LOCALHOSTHANDLE);
    LOCALHOSTHANDLE = OpenTcpHost(ARGUMENT);
    if (LOCALHOSTHANDLE == 0) {
        SUB_REPORT("_Failed to start host");
        return;
    }
    const std::string MESSAGE = "_Listening to port: " + ARGUMENT;
    SUB_ANSWER(MESSAGE);
    STATUSMESSAGE = MESSAGE + " on " + GetTcpHostAddress(LOCALHOSTHANDLE);
    if (!TcpHostLoopbackOnly(LOCALHOSTHANDLE)) STATUSMESSAGE += WIDEHOSTWARNING;
}

// "_openclient TCP/IP:port:host": waits until connected or failed.
void SUB_OPENCLIENTCOMMAND(const std::string& ARGUMENT) {
    int32_t HANDLE = 0;
    {
        const WORKSCOPE WORK("Connecting to " + ARGUMENT);
        HANDLE = OpenTcpClient(ARGUMENT);
    }
    SUB_REPORT(HANDLE == 0 ? std::string("_Host not found") : "_Connected to: " + std::to_string(HANDLE));
}

// "_send handle text": the text is everything after the first blank.
void SUB_SENDCOMMAND(const std::string& ARGUMENT) {
    const size_t BLANK = ARGUMENT.find(' ');
    const int32_t HANDLE = BLANK == std::string::npos ? 0 : FUNC_HANDLEFROMTEXT(ARGUMENT.substr(0, BLANK));
    if (HANDLE == 0) {
        SUB_REPORT("_Not connected");
        return;
    }
    {
        const WORKSCOPE WORK("Sending to " + ARGUMENT.substr(0, BLANK));
        SendTcp(HANDLE, ARGUMENT.substr(BLANK + 1));
    }
    SUB_REPORT("_Sent");
}

// "_close handle": frees the slot that holds it. The host's own handle
// closes the host, which then stops serving until the next "_openhost".
void SUB_CLOSECOMMAND(const std::string& ARGUMENT) {
    const int32_t HANDLE = FUNC_HANDLEFROMTEXT(ARGUMENT);
    const int32_t SLOT = int32_t(FUNC_CLIENTINDEXFROMHANDLE(HANDLE));
    if (SLOT > 0) SUB_CLOSECLIENT(SLOT);
    if (HANDLE != 0 && HANDLE == LOCALHOSTHANDLE) LOCALHOSTHANDLE = 0;
    CloseTcp(HANDLE);
    SUB_REPORT("_Closed");
}

void SUB_INBOXKILLCOMMAND(const std::string&) {
    INBOX.clear();
    STATUSMESSAGE = "Inbox cleared";
}

void SUB_INBOXCOMMAND(const std::string&) {
    SUB_ANSWER(INBOX);
    INBOX.clear();
    STATUSMESSAGE = "Inbox";
}

// One line per slot: "1: -4", "2: 0" ...
void SUB_CLIENTSCOMMAND(const std::string&) {
    std::string LISTING;
    for (int32_t SLOT = 1; SLOT <= REMOTECLIENTS; SLOT++) {
        if (SLOT > 1) LISTING += CR;
        LISTING += std::to_string(SLOT) + ": " + std::to_string(REMOTECLIENTHANDLE[size_t(SLOT)]);
    }
    SUB_ANSWER(LISTING);
    STATUSMESSAGE = "Clients";
}

bool FUNC_SPEAKSHTTP(int32_t SLOT, const std::string& NEW) {
    std::string& START = PEERSTART[size_t(SLOT)];
    for (size_t AT = 0; AT < NEW.size() && START.size() < PEERSTARTBYTES; AT++)
        if (!START.empty() || !FUNC_BLANKORLINEEND(NEW[AT])) START += NEW[AT];
    const bool HOST = FUNC_HOSTHEADER(HOSTLINE[size_t(SLOT)], NEW);
    return HOST || FUNC_REQUESTLINE(START);
}

void SUB_FORGETPEER(int32_t SLOT) {
    STREAMIN[size_t(SLOT)].clear();
    PEERSTART[size_t(SLOT)].clear();
    HOSTLINE[size_t(SLOT)] = LINESTART;
}

void SUB_CLOSECLIENT(int32_t SLOT) {
    CloseTcp(REMOTECLIENTHANDLE[size_t(SLOT)]);
    REMOTECLIENTHANDLE[size_t(SLOT)] = 0;
    SUB_FORGETPEER(SLOT);
}

float FUNC_CLIENTINDEXFROMHANDLE(int32_t HANDLE) {
    for (int32_t SLOT = 1; SLOT <= REMOTECLIENTS; SLOT++)
        if (REMOTECLIENTHANDLE[size_t(SLOT)] == HANDLE) return float(SLOT);
    return 0;
}
