// Two running copies of the editor on one machine: each is a process forked
// from the test that runs the real start-up and main loop on the headless
// backend, and its user types the TCP commands into its text, selects the
// line (F4) and evaluates it (F5). The copies open hosts, connect to each
// other, chat, and one types into the other with keystroke messages.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>

#include "tests/commands/tcp_fixture.h"

namespace {

using namespace tcpfixture;

// ---------------------------------------------------------------- a copy's side

void WriteAll(int FD, const std::string& TEXT) {
    size_t DONE = 0;
    while (DONE < TEXT.size()) {
        ssize_t PUT = write(FD, TEXT.data() + DONE, TEXT.size() - DONE);
        if (PUT <= 0) return;
        DONE += size_t(PUT);
    }
}

// The copy's state for the test: its text, inbox and status, each as its
// length, a line end and its bytes.
void SendState(int OUT) {
    std::string STATE;
    for (const std::string& PART : {ChainText(), INBOX, STATUSMESSAGE})
        STATE += std::to_string(PART.size()) + "\n" + PART;
    WriteAll(OUT, STATE);
}

// Runs the editor: requests come line by line from IN, "type TEXT" (Enter,
// the text, F4 and F5 as key presses and releases), "look" (a few passes)
// and "quit"; after each request has been played out, the state goes to
// OUT. Ends when the test has gone, or by itself after ten minutes (a slow
// build on a loaded machine takes minutes over the whole test).
[[noreturn]] void RunCopy(int IN, int OUT) {
    try {
        HeadlessReset(43200.0, 2026, 12, 14);
        SUB_STARTUP();
        fcntl(IN, F_SETFL, O_NONBLOCK);
        std::string REQUESTS;
        int PASSESLEFT = 0;
        const auto END = std::chrono::steady_clock::now() + 600s;
        while (std::chrono::steady_clock::now() < END) {
            SUB_MAINLOOPPASS();
            usleep(300);
            char BUFFER[4096];
            ssize_t GOT;
            while ((GOT = read(IN, BUFFER, sizeof BUFFER)) > 0) REQUESTS.append(BUFFER, size_t(GOT));
            if (GOT == 0 && REQUESTS.empty() && PASSESLEFT == 0) _exit(0);  // the test has gone
            if (PASSESLEFT > 0) {
                if (--PASSESLEFT == 0) SendState(OUT);
                continue;
            }
            const size_t LINEEND = REQUESTS.find('\n');
            if (LINEEND == std::string::npos) continue;
            const std::string REQUEST = REQUESTS.substr(0, LINEEND);
            REQUESTS.erase(0, LINEEND + 1);
            if (REQUEST == "quit") _exit(0);
            if (REQUEST == "look") {
                PASSESLEFT = 10;
            } else if (REQUEST.starts_with("type ")) {
                HeadlessTypeText("\n" + REQUEST.substr(5));
                for (int32_t KEY : {KEYBOARDF4, KEYBOARDF5}) {
                    HeadlessPushKey(KEY);
                    HeadlessPushKey(-KEY);
                }
                // Passes enough for one key event each, then a few more.
                PASSESLEFT = int(REQUEST.size() - 5 + 1) * 2 + 4 + 3;
            }
        }
    } catch (...) {
    }
    _exit(1);
}

// ---------------------------------------------------------------- the test's side

struct STATE {
    std::string TEXT, INBOX, STATUS;
};

class COPY {
public:
    COPY() {
        int TOCOPY[2], FROMCOPY[2];
        if (pipe(TOCOPY) != 0 || pipe(FROMCOPY) != 0) return;
        PID = fork();
        if (PID == 0) {
            close(TOCOPY[1]);
            close(FROMCOPY[0]);
            RunCopy(TOCOPY[0], FROMCOPY[1]);
        }
        close(TOCOPY[0]);
        close(FROMCOPY[1]);
        TO = TOCOPY[1];
        FROM = FROMCOPY[0];
    }
    ~COPY() {
        if (PID <= 0) return;
        WriteAll(TO, "quit\n");
        close(TO);
        close(FROM);
        int STATUS = 0;
        for (int I = 0; I < 200 && waitpid(PID, &STATUS, WNOHANG) == 0; I++) usleep(10000);
        if (waitpid(PID, &STATUS, WNOHANG) == 0) {
            kill(PID, SIGKILL);
            waitpid(PID, &STATUS, 0);
        }
    }
    bool Running() const { return PID > 0; }

    // Types a command into the copy's text and evaluates it.
    STATE Type(const std::string& COMMAND) { return Ask("type " + COMMAND); }
    // Lets the copy run a few passes until the test holds (at most a
    // minute: a loaded machine may be slow, and a passing test ends at once).
    STATE LookUntil(const std::function<bool(const STATE&)>& DONE) {
        STATE S;
        const auto END = std::chrono::steady_clock::now() + 60s;
        do S = Ask("look");
        while (!DONE(S) && std::chrono::steady_clock::now() < END);
        return S;
    }

private:
    STATE Ask(const std::string& REQUEST) {
        WriteAll(TO, REQUEST + "\n");
        STATE S;
        for (std::string* PART : {&S.TEXT, &S.INBOX, &S.STATUS}) *PART = ReadPart();
        return S;
    }
    // One length-prefixed part of the state, each byte within a minute (the
    // first comes after the copy's start-up).
    std::string ReadPart() {
        std::string LENGTH;
        char C;
        while (ReadByte(C) && C != '\n') LENGTH += C;
        std::string PART;
        const size_t SIZE = LENGTH.empty() ? 0 : std::stoul(LENGTH);
        while (PART.size() < SIZE && ReadByte(C)) PART += C;
        return PART;
    }
    bool ReadByte(char& C) {
        pollfd P{FROM, POLLIN, 0};
        return poll(&P, 1, 60000) == 1 && read(FROM, &C, 1) == 1;
    }
    pid_t PID = -1;
    int TO = -1, FROM = -1;
};

bool Contains(const std::string& TEXT, const std::string& PART) { return TEXT.find(PART) != std::string::npos; }

// The handle in "_Connected to: -3".
int32_t ConnectedHandle(const STATE& S) {
    const std::string PREFIX = "_Connected to: ";
    if (!S.STATUS.starts_with(PREFIX)) return 0;
    return int32_t(std::stol(S.STATUS.substr(PREFIX.size())));
}

TEST(TcpCopies, TwoCopiesChatAndTypeIntoEachOther) {
    corefixture::PROGRAMFOLDER FOLDER;
    FOLDER.Write("README.txt", "readme\n");
    const int PORTA = FreePort(), PORTB = FreePort();
    ASSERT_NE(PORTA, PORTB);
    COPY A, B;
    ASSERT_TRUE(A.Running() && B.Running());

    // Each opens a host and connects to the other's.
    STATE SA = A.Type("_openhost TCP/IP:" + std::to_string(PORTA));
    EXPECT_TRUE(Contains(SA.TEXT, "_openhost TCP/IP:" + std::to_string(PORTA) +
                                      "\r_Listening to port: TCP/IP:" + std::to_string(PORTA) + "\r"))
        << SA.TEXT;
    EXPECT_TRUE(SA.STATUS.starts_with("_Listening to port: TCP/IP:" + std::to_string(PORTA) + " on 127.0.0.1"));
    STATE SB = B.Type("_openhost TCP/IP:" + std::to_string(PORTB));
    EXPECT_TRUE(SB.STATUS.starts_with("_Listening to port: TCP/IP:" + std::to_string(PORTB)));
    SA = A.Type("_openclient TCP/IP:" + std::to_string(PORTB) + ":127.0.0.1");
    const int32_t TOB = ConnectedHandle(SA);
    ASSERT_LT(TOB, 0) << SA.STATUS;
    EXPECT_TRUE(Contains(SA.TEXT, "\r" + SA.STATUS + "\r"));
    SB = B.Type("_openclient TCP/IP:" + std::to_string(PORTA) + ":localhost");
    const int32_t TOA = ConnectedHandle(SB);
    ASSERT_LT(TOA, 0) << SB.STATUS;

    // Chat both ways: each message lands in the other's inbox.
    SA = A.Type("_send " + std::to_string(TOB) + " </msg>hello from A ");
    EXPECT_EQ(SA.STATUS, "_Sent");
    SB = B.Type("_send " + std::to_string(TOA) + " </msg>hello from B");
    EXPECT_EQ(SB.STATUS, "_Sent");
    const std::regex ENTRYB("</msg>hello from A \\(from -[0-9]+ at [0-9]{2}:[0-9]{2}:[0-9]{2}\\)\r");
    SB = B.LookUntil([&](const STATE& S) { return !S.INBOX.empty(); });
    EXPECT_TRUE(std::regex_match(SB.INBOX, ENTRYB)) << SB.INBOX;
    SA = A.LookUntil([&](const STATE& S) { return !S.INBOX.empty(); });
    EXPECT_TRUE(std::regex_match(SA.INBOX, std::regex("</msg>hello from B \\(from -[0-9]+ at [0-9:]{8}\\)\r")))
        << SA.INBOX;

    // A types "hi!" into B's text with one keystroke message.
    const std::string BEFORE = SB.TEXT;
    A.Type("_send " + std::to_string(TOB) + " $104$105$33");
    SB = B.LookUntil([&](const STATE& S) { return S.TEXT != BEFORE && S.TEXT.ends_with("hi! "); });
    EXPECT_EQ(SB.TEXT, BEFORE.substr(0, BEFORE.size() - 1) + "hi! ");

    // B shows its inbox: the entry goes into its text and the inbox empties.
    const std::string ENTRY = SB.INBOX;
    SB = B.Type("_inbox");
    EXPECT_TRUE(Contains(SB.TEXT, "_inbox\r" + ENTRY + "\r ")) << SB.TEXT;
    EXPECT_EQ(SB.INBOX, "");
    EXPECT_EQ(SB.STATUS, "Inbox");

    // A's closing message: filed at B, and A's place among B's clients is
    // free again.
    A.Type("_send " + std::to_string(TOB) + " </msgx>bye");
    SB = B.LookUntil([](const STATE& S) { return Contains(S.INBOX, "</msgx>bye (from "); });
    EXPECT_TRUE(Contains(SB.INBOX, "</msgx>bye (from ")) << SB.INBOX;
    SB = B.Type("_clients");
    EXPECT_TRUE(Contains(SB.TEXT, "\r1: 0\r2: 0\r3: 0\r4: 0\r5: 0\r6: 0\r7: 0\r8: 0\r9: 0\r10: 0\r")) << SB.TEXT;
    SA = A.Type("_clients");
    // B's connection to A is still there, in whichever slot was free when
    // it arrived (every free slot tries to accept, one after another).
    EXPECT_TRUE(std::regex_search(SA.TEXT, std::regex("\r([1-9]|10): -[0-9]+\r"))) << SA.TEXT;
}

}  // namespace
