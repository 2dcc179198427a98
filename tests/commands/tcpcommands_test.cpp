// The TCP command stage: each command's text and status, the host's
// addresses, reopening and closing the host, a client's sends to a plain
// listener, and connects that fail or get no answer.
#include <fstream>
#include <memory>
#include <vector>

#include "tests/commands/tcp_fixture.h"

namespace {

using namespace tcpfixture;

// A plain listening socket on 127.0.0.1 for "_openclient".
struct LISTENER {
    int FD = -1;
    int PORT = 0;
    explicit LISTENER(int backlog = 4) {
        FD = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FD, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(FD, backlog);
        socklen_t length = sizeof a;
        getsockname(FD, reinterpret_cast<sockaddr*>(&a), &length);
        PORT = ntohs(a.sin_port);
    }
    ~LISTENER() { close(FD); }
    int Accept() const {
        pollfd p{FD, POLLIN, 0};
        return poll(&p, 1, 60000) == 1 ? accept(FD, nullptr, nullptr) : -1;
    }
};

// Everything the socket receives until SIZE bytes or a minute.
std::string ReceiveOn(int fd, size_t SIZE) {
    std::string text;
    char buffer[4096];
    const auto END = std::chrono::steady_clock::now() + 60s;
    while (text.size() < SIZE && std::chrono::steady_clock::now() < END) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) != 1) continue;
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        text.append(buffer, size_t(got));
    }
    return text;
}

bool MachineHasIpv6Loopback() {
    int fd = socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    const bool OK = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return OK;
}

class TcpCommands : public TCPTEST {};

// Commands that need no peer: what each inserts before cursor 2 and reports.
TEST_F(TcpCommands, TextAndStatusOfEachCommand) {
    std::string LISTING;
    for (int SLOT = 1; SLOT <= 10; SLOT++) LISTING += (SLOT > 1 ? "\r" : "") + std::to_string(SLOT) + ": 0";
    struct CASE {
        std::string COMMAND, INSERTED, STATUS;
    };
    const CASE CASES[] = {
        {"_clients", "\r" + LISTING + "\r", "Clients"},
        {"_clients  whatever", "\r" + LISTING + "\r", "Clients"},
        {"_inbox", "\r\r", "Inbox"},
        {"_inboxkill", "", "Inbox cleared"},
        {"_inboxkill now", "", "Inbox cleared"},
        {"_send 5", "\r_Not connected\r", "_Not connected"},
        {"_send", "\r_Not connected\r", "_Not connected"},
        {"_send abc hello", "\r_Not connected\r", "_Not connected"},
        {"_send 0.4 hello", "\r_Not connected\r", "_Not connected"},
        {"_send  -3", "\r_Not connected\r", "_Not connected"},  // trimmed: no blank left
        {"_close -77", "\r_Closed\r", "_Closed"},
        {"_close", "\r_Closed\r", "_Closed"},
        {"_openhost TCP/IP:99999", "\r_Failed to start host\r", "_Failed to start host"},
        {"_openclient TCP/IP:" + std::to_string(FreePort()) + ":127.0.0.1", "\r_Host not found\r", "_Host not found"},
    };
    for (const CASE& C : CASES) {
        SetText("x ");
        STATUSMESSAGE = "before";
        Command(C.COMMAND);
        EXPECT_EQ(ChainText(), "x" + C.INSERTED + " ") << C.COMMAND;
        EXPECT_EQ(STATUSMESSAGE, C.STATUS) << C.COMMAND;
        EXPECT_EQ(ID1, ID2) << C.COMMAND;
        EXPECT_EQ(ID1, FUNC_PREVCELL(EOC)) << C.COMMAND;
    }
    EXPECT_EQ(OccupiedSlots(), 0);

    // Not this stage's: a blank in front, another case, a shorter word.
    SetText("x ");
    STATUSMESSAGE = "before";
    for (const char* TEXT : {" _clients", "_Clients", "_inbo", "openhost", "", "_sen 1 x"})
        EXPECT_EQ(FUNC_EVALTCPIP(TEXT), TEXT);
    EXPECT_EQ(ChainText(), "x ");
    EXPECT_EQ(STATUSMESSAGE, "before");

    // Through the pipeline: the command is consumed and no echo follows.
    SUB_EVALGENERAL("_inbox\r");
    EXPECT_EQ(ChainText(), "x\r\r ");
}

// The default host listens on the loopback addresses only, and says so; an
// address opens it wider; opening again replaces the listener; a taken port
// or a malformed spec fails; closing the host's handle closes the host.
TEST_F(TcpCommands, HostAddressesReopenAndClose) {
    const int PORT = FreePort();
    const std::string SPEC = "TCP/IP:" + std::to_string(PORT);
    const bool SIX = MachineHasIpv6Loopback();
    Command("_openhost " + SPEC + "  ");
    EXPECT_EQ(ChainText(), "x\r_Listening to port: " + SPEC + "\r ");
    EXPECT_EQ(STATUSMESSAGE, "_Listening to port: " + SPEC + " on 127.0.0.1" + (SIX ? " and ::1" : ""));
    if (std::ifstream("/proc/net/tcp")) {
        EXPECT_EQ(loopback::ListeningAddress(PORT), "0100007F");  // 127.0.0.1
    }
    PEER FOUR(PORT);
    EXPECT_GE(FOUR.FD, 0);
    PEER SIXPEER;
    if (SIX) {
        SIXPEER.Connect(PORT, true);
        EXPECT_GE(SIXPEER.FD, 0);
    }
    // Both taken into slots (the host's thread holds none of them).
    ASSERT_TRUE(PassUntil([&] { return OccupiedSlots() == (SIX ? 2 : 1); }));

    // Again on the same port: the old listener goes, no descriptor is left.
    const int32_t FIRST = LOCALHOSTHANDLE;
    const int DESCRIPTORS = OpenDescriptors();
    Command("_openhost " + SPEC);
    EXPECT_NE(LOCALHOSTHANDLE, 0);
    EXPECT_NE(LOCALHOSTHANDLE, FIRST);
    EXPECT_EQ(OpenDescriptors(), DESCRIPTORS);

    // A port that another socket holds.
    LISTENER OTHER;
    SetText("x ");
    Command("_openhost TCP/IP:" + std::to_string(OTHER.PORT));
    EXPECT_EQ(LOCALHOSTHANDLE, 0);
    EXPECT_EQ(ChainText(), "x\r_Failed to start host\r ");
    EXPECT_TRUE(HeadlessErrors().empty());
    // The old host's listeners and its thread's wake pipe gone, OTHER added.
    EXPECT_EQ(OpenDescriptors(), DESCRIPTORS - (SIX ? 2 : 1) - 2 + 1);

    // A spec of another form: a run-time error of the TCP facility.
    Command("_openhost 5000");
    EXPECT_EQ(STATUSMESSAGE, "_Failed to start host");
    ASSERT_FALSE(HeadlessErrors().empty());
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 5);

    // A named address, and the host's own handle closing the host.
    const int WIDE = FreePort();
    Command("_openhost TCP/IP:" + std::to_string(WIDE) + ":127.0.0.1");
    EXPECT_EQ(STATUSMESSAGE, "_Listening to port: TCP/IP:" + std::to_string(WIDE) + ":127.0.0.1 on 127.0.0.1");
    SetText("x ");
    Command("_close " + std::to_string(LOCALHOSTHANDLE));
    EXPECT_EQ(ChainText(), "x\r_Closed\r ");
    EXPECT_EQ(LOCALHOSTHANDLE, 0);
    PEER REFUSED(WIDE);
    EXPECT_LT(REFUSED.FD, 0);
    SUB_MAINLOOPPASS();  // no host: the poll touches nothing
}

// A client's connection: its handle in the message, sends of exactly the
// text after the first blank, rounding of the typed handle, sends to a peer
// that has gone, and closing.
TEST_F(TcpCommands, ClientConnectsSendsAndCloses) {
    LISTENER FAR;
    const std::string SPEC = "TCP/IP:" + std::to_string(FAR.PORT) + ":127.0.0.1";
    Command("_openclient " + SPEC);
    const std::string PREFIX = "_Connected to: ";
    ASSERT_EQ(STATUSMESSAGE.substr(0, PREFIX.size()), PREFIX);
    const int32_t HANDLE = std::stoi(STATUSMESSAGE.substr(PREFIX.size()));
    EXPECT_LT(HANDLE, 0);
    EXPECT_EQ(ChainText(), "x\r" + STATUSMESSAGE + "\r ");
    const int SERVED = FAR.Accept();
    ASSERT_GE(SERVED, 0);
    EXPECT_EQ(OccupiedSlots(), 0);  // a client's own connection takes no slot

    const std::string H = std::to_string(HANDLE);
    SetText("x ");
    Command("_send " + H + " hello world  ");
    EXPECT_EQ(ChainText(), "x\r_Sent\r ");
    EXPECT_EQ(STATUSMESSAGE, "_Sent");
    EXPECT_EQ(ReceiveOn(SERVED, 11), "hello world");
    Command("_send " + H + "  two  blanks\rand a line");
    EXPECT_EQ(ReceiveOn(SERVED, 21), " two  blanks\rand a line");
    // The number is rounded to the nearest whole number, ties to even: the
    // first connection after a reset is -1, so -0.5 gives 0 and -1.5 gives
    // -2, which is open nowhere.
    ASSERT_EQ(HANDLE, -1);
    Command("_send -1.4 A");
    EXPECT_EQ(STATUSMESSAGE, "_Sent");
    Command("_send -0.5 B");
    EXPECT_EQ(STATUSMESSAGE, "_Not connected");
    Command("_send -1.5 C");
    EXPECT_EQ(STATUSMESSAGE, "_Sent");
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 52);
    Command("_send -0.6 D");
    EXPECT_EQ(ReceiveOn(SERVED, 2), "AD");
    HeadlessClearRecords();

    // A second connection gets a handle never given before.
    Command("_openclient " + SPEC);
    const int32_t SECOND = std::stoi(STATUSMESSAGE.substr(PREFIX.size()));
    EXPECT_LT(SECOND, 0);
    EXPECT_NE(SECOND, HANDLE);
    EXPECT_NE(SECOND, LOCALHOSTHANDLE);

    // The far side goes: sends report "_Sent" and the program lives on.
    close(SERVED);
    for (int I = 0; I < 5; I++) {
        Command("_send " + H + " anyone?");
        EXPECT_EQ(STATUSMESSAGE, "_Sent");
        usleep(1000);
    }
    EXPECT_TRUE(HeadlessErrors().empty());
    const int DESCRIPTORS = OpenDescriptors();
    Command("_close " + H);
    EXPECT_EQ(STATUSMESSAGE, "_Closed");
    EXPECT_EQ(OpenDescriptors(), DESCRIPTORS - 1);
    Command("_close " + H);  // no longer open: ignored
    EXPECT_EQ(STATUSMESSAGE, "_Closed");
    EXPECT_TRUE(HeadlessErrors().empty());

    // A handle that names no open connection: a run-time error, then "_Sent".
    Command("_send " + H + " x");
    EXPECT_EQ(STATUSMESSAGE, "_Sent");
    ASSERT_FALSE(HeadlessErrors().empty());
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 52);
}

// A host that never answers the connect (its queue is full, so the
// handshake is dropped) gives "_Host not found" after the client's own
// time limit, long before the system would give up (about two minutes).
TEST_F(TcpCommands, ConnectWithoutAnswerTimesOut) {
    LISTENER FULL(0);
    std::vector<std::unique_ptr<PEER>> FILLERS;
    // Fill the queue: connects that complete until one does not within 0.3 s,
    // or (where the kernel's table tells) until the queue holds more than
    // its backlog of 0, when further handshakes are dropped: a connect on a
    // busy machine may take longer than that moment.
    const bool TABLE = bool(std::ifstream("/proc/net/tcp"));
    for (int I = 0; I < 8 && !(TABLE && loopback::ListeningSocket(FULL.PORT).queued > 0); I++) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(FULL.PORT));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        pollfd p{fd, POLLOUT, 0};
        bool DONE = poll(&p, 1, 300) == 1;
        for (const auto END = std::chrono::steady_clock::now() + 60s;
             TABLE && !DONE && loopback::ListeningSocket(FULL.PORT).queued <= 0 &&
             std::chrono::steady_clock::now() < END;)
            DONE = poll(&p, 1, 10) == 1;
        auto HOLDER = std::make_unique<PEER>();
        HOLDER->FD = fd;
        FILLERS.push_back(std::move(HOLDER));
        if (!DONE) break;
    }
    if (TABLE) {
        ASSERT_GT(loopback::ListeningSocket(FULL.PORT).queued, 0);
    }
    const auto START = std::chrono::steady_clock::now();
    Command("_openclient TCP/IP:" + std::to_string(FULL.PORT) + ":127.0.0.1");
    const auto TAKEN = std::chrono::steady_clock::now() - START;
    EXPECT_EQ(STATUSMESSAGE, "_Host not found");
    EXPECT_LT(TAKEN, 60s);
}

}  // namespace
