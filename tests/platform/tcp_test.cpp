// TCP on the loopback interface: host, client, accept, send and receive,
// lost peers, bad handles and specs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/platform/loopback.h"

namespace {

using namespace std::chrono_literals;
using loopback::FreePort;
using loopback::ListeningAddress;
using loopback::RawClient;

// Accepts a connection that is on its way (the accept itself never waits);
// 0 when none comes within a minute.
int32_t AcceptSoon(int32_t host) {
    for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
        if (int32_t c = AcceptTcpClient(host)) return c;
        std::this_thread::sleep_for(1ms);
    }
    return 0;
}

// Receives until `size` bytes have come or a minute has passed.
std::string ReceiveSoon(int32_t connection, size_t size) {
    std::string text;
    for (auto end = std::chrono::steady_clock::now() + 60s;
         text.size() < size && std::chrono::steady_clock::now() < end;) {
        text += ReceiveTcp(connection);
        std::this_thread::sleep_for(1ms);
    }
    return text;
}

class Tcp : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
    int32_t LastError() const { return HeadlessErrors().empty() ? 0 : HeadlessErrors().back().NUMBER; }
};

TEST_F(Tcp, HostClientRoundTrip) {
    int port = FreePort();
    std::string spec = "TCP/IP:" + std::to_string(port);
    int32_t host = OpenTcpHost(spec);
    ASSERT_LT(host, 0);
    EXPECT_EQ(AcceptTcpClient(host), 0);  // nobody is waiting: no wait either

    int32_t client = OpenTcpClient(spec + ":localhost");
    ASSERT_LT(client, 0);
    EXPECT_NE(client, host);
    int32_t served = AcceptSoon(host);
    ASSERT_LT(served, 0);
    EXPECT_NE(served, client);

    EXPECT_EQ(ReceiveTcp(served), "");
    SendTcp(client, "pi");
    SendTcp(client, "ng");
    EXPECT_EQ(ReceiveSoon(served, 4), "ping");
    SendTcp(served, std::string("PONG\r\0x", 7));
    EXPECT_EQ(ReceiveSoon(client, 7), std::string("PONG\r\0x", 7));
    SendTcp(client, "");
    EXPECT_EQ(ReceiveTcp(served), "");
    EXPECT_TRUE(HeadlessErrors().empty());

    // Closing the host leaves the accepted connection working.
    CloseTcp(host);
    SendTcp(client, "$104");
    EXPECT_EQ(ReceiveSoon(served, 4), "$104");
    EXPECT_EQ(AcceptTcpClient(host), 0);
    EXPECT_EQ(LastError(), 52);
}

TEST_F(Tcp, HostListensOnLoopbackUnlessAnAddressIsGiven) {
    if (!std::ifstream("/proc/net/tcp")) GTEST_SKIP() << "no /proc/net/tcp";
    int port = FreePort();
    ASSERT_LT(OpenTcpHost("TCP/IP:" + std::to_string(port)), 0);
    EXPECT_EQ(ListeningAddress(port), "0100007F");  // 127.0.0.1
    int wide = FreePort();
    ASSERT_LT(OpenTcpHost("tcp/ip:" + std::to_string(wide) + ":0.0.0.0"), 0);
    EXPECT_EQ(ListeningAddress(wide), "00000000");
    // The port is taken now: a second host fails quietly.
    EXPECT_EQ(OpenTcpHost("TCP/IP:" + std::to_string(port)), 0);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(Tcp, ReceiveIsBoundedAndSendDeliversEveryByte) {
    int port = FreePort();
    int32_t host = OpenTcpHost("TCP/IP:" + std::to_string(port));
    int peer = RawClient(port);
    ASSERT_GE(peer, 0);
    int32_t served = AcceptSoon(host);
    ASSERT_LT(served, 0);

    // 8 MiB to a peer that reads slowly: partial writes, then all of it.
    const size_t total = 8u << 20;
    std::string big(total, 'x');
    for (size_t i = 0; i < total; i += 4096) big[i] = char('a' + i / 4096 % 26);
    std::string got;
    std::thread reader([&] {
        char buffer[65536];
        while (got.size() < total) {
            ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, size_t(n));
        }
    });
    SendTcp(served, big);
    reader.join();
    EXPECT_TRUE(got == big);

    // 200 KB from the peer arrive in pieces of at most 64 KiB.
    std::string incoming(200000, 'y');
    ASSERT_EQ(send(peer, incoming.data(), incoming.size(), 0), ssize_t(incoming.size()));
    std::string received;
    for (auto end = std::chrono::steady_clock::now() + 60s;
         received.size() < incoming.size() && std::chrono::steady_clock::now() < end;) {
        std::string piece = ReceiveTcp(served);
        EXPECT_LE(piece.size(), 65536u);
        received += piece;
    }
    EXPECT_EQ(received, incoming);
    close(peer);
}

TEST_F(Tcp, LostPeerGivesEmptyReadsAndSendsDoNotKill) {
    int port = FreePort();
    int32_t host = OpenTcpHost("TCP/IP:" + std::to_string(port));
    int peer = RawClient(port);
    int32_t served = AcceptSoon(host);
    ASSERT_LT(served, 0);
    ASSERT_EQ(send(peer, "bye", 3, 0), 3);
    close(peer);
    EXPECT_EQ(ReceiveSoon(served, 3), "bye");
    for (int i = 0; i < 20; i++) {
        SendTcp(served, "anyone there?");  // a dead peer: no SIGPIPE
        EXPECT_EQ(ReceiveTcp(served), "");
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(HeadlessErrors().empty());
    CloseTcp(served);
    CloseTcp(served);  // no longer open: ignored
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(Tcp, ConnectionFailuresAndBadSpecs) {
    int port = FreePort();
    EXPECT_EQ(OpenTcpClient("TCP/IP:" + std::to_string(port) + ":127.0.0.1"), 0);
    EXPECT_TRUE(HeadlessErrors().empty());  // refused: "_Host not found" is the caller's

    const char* badHosts[] = {"",           "1234",      "TCP/IP:",     "TCP/IP:0",    "TCP/IP:65536",
                              "TCP/IP:12a", "TCP/IP:-5", "UDP/IP:1234", "TCP/IP:1234:"};
    for (const char* spec : badHosts) {
        EXPECT_EQ(OpenTcpHost(spec), 0) << spec;
        EXPECT_EQ(LastError(), 5) << spec;
    }
    for (const char* spec : {"TCP/IP:1234", "TCP/IP:x:localhost", "TCP/IP:1234:"}) {
        EXPECT_EQ(OpenTcpClient(spec), 0) << spec;
        EXPECT_EQ(LastError(), 5) << spec;
    }
}

TEST_F(Tcp, UnknownHandlesAreReportedAndIgnored) {
    int port = FreePort();
    int32_t host = OpenTcpHost("TCP/IP:" + std::to_string(port));
    EXPECT_EQ(ReceiveTcp(-999), "");
    SendTcp(-999, "x");
    SendTcp(0, "x");
    EXPECT_EQ(ReceiveTcp(host), "");  // a host is no connection
    EXPECT_EQ(AcceptTcpClient(-999), 0);
    ASSERT_EQ(HeadlessErrors().size(), 5u);
    for (auto& e : HeadlessErrors()) EXPECT_EQ(e.NUMBER, 52);
    CloseTcp(-999);
    CloseTcp(0);
    EXPECT_EQ(HeadlessErrors().size(), 5u);

    // A reset closes everything; handles start at -1 again.
    HeadlessReset();
    EXPECT_EQ(OpenTcpHost("TCP/IP:" + std::to_string(port)), -1);
}

// The loopback default listens on ::1 beside 127.0.0.1 (where the machine
// has it) and says so; a named address is the only one.
TEST_F(Tcp, HostAddressesAreNamed) {
    int port = FreePort();
    int32_t host = OpenTcpHost("TCP/IP:" + std::to_string(port));
    ASSERT_LT(host, 0);
    int six = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(uint16_t(port));
    a.sin6_addr = in6addr_loopback;
    const bool sixConnects = connect(six, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    EXPECT_EQ(GetTcpHostAddress(host), sixConnects ? "127.0.0.1 and ::1" : "127.0.0.1");
    if (sixConnects) {
        EXPECT_LT(AcceptSoon(host), 0);  // taken from the second listener
    }
    close(six);
    int named = FreePort();
    EXPECT_EQ(GetTcpHostAddress(OpenTcpHost("TCP/IP:" + std::to_string(named) + ":127.0.0.1")), "127.0.0.1");
    EXPECT_EQ(GetTcpHostAddress(-999), "");
}

// A peer that has finished sending counts as gone but still gets replies;
// a send to a peer that never reads ends within its limit and loses the
// connection.
TEST_F(Tcp, PeerGoneAndSendLimit) {
    int port = FreePort();
    int32_t host = OpenTcpHost("TCP/IP:" + std::to_string(port));
    int peer = RawClient(port);
    int32_t served = AcceptSoon(host);
    ASSERT_LT(served, 0);
    EXPECT_FALSE(TcpPeerGone(served));
    EXPECT_TRUE(TcpPeerGone(host));
    EXPECT_TRUE(TcpPeerGone(-999));
    ASSERT_EQ(send(peer, "ping", 4, 0), 4);
    shutdown(peer, SHUT_WR);
    EXPECT_EQ(ReceiveSoon(served, 4), "ping");
    // The end of the peer's sending may reach this side a moment after its
    // text: a later read finds it.
    for (auto end = std::chrono::steady_clock::now() + 60s;
         !TcpPeerGone(served) && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(1ms);
        EXPECT_EQ(ReceiveTcp(served), "");
    }
    EXPECT_TRUE(TcpPeerGone(served));
    SendTcp(served, "PONG\r");
    char reply[8] = {};
    EXPECT_EQ(recv(peer, reply, sizeof reply, 0), 5);
    EXPECT_STREQ(reply, "PONG\r");
    close(peer);

    int deaf = RawClient(port);
    int32_t stuck = AcceptSoon(host);
    ASSERT_LT(stuck, 0);
    const std::string big(64u << 20, 'x');
    // The send gives up after its time (at least that long: a peer that
    // never reads would hold it for ever otherwise).
    auto start = std::chrono::steady_clock::now();
    SendTcp(stuck, big, 0.3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_TRUE(TcpPeerGone(stuck));
    // Lost already: a send does not wait again, even with a whole minute
    // allowed.
    start = std::chrono::steady_clock::now();
    SendTcp(stuck, "more", 120);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    close(deaf);
    EXPECT_TRUE(HeadlessErrors().empty());
}

// A socket found in a table as the kernel writes it, and whether it may
// type: only an open socket (a process holds it: its inode is not 0) of
// the same user. A peer that has closed lingers in TIME_WAIT (06) with the
// kernel's uid 0 and inode 0, or in FIN_WAIT2 (05) with inode 0.
TEST(TcpTable, EntryOfTheSocketWithBothAddressesAndWhetherItIsTrusted) {
    const std::string table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 11 1\n"
        "   1: 0100007F:9D5A 0100007F:1F90 01 00000000:00000000 00:00000000 00000000 65534        0 22 1\n"
        "   2: 0100007F:1F90 0100007F:9D5A 01 00000000:00000000 00:00000000 00000000  1000        0 33 1\n"
        "   3: 0100007F:9D5B 0100007F:1F90 06 00000000:00000000 03:00001770 00000000     0        0 0 3\n"
        "   4: 0100007F:9D5C 0100007F:1F90 05 00000000:00000000 00:00000000 00000000  1000        0 0 1\n"
        "   5: 0100007F:9D5D 0100007F:1F90 04 00000000:00000000 00:00000000 00000000     0        0 44 1\n"
        "   6: 0100007F:9D5E 0100007F:1F90 01 00000000:00000000 00:00000000 00000000   -5        0 55 1\n";
    struct CASE {
        const char *LOCAL, *REMOTE;
        int64_t UID;
        int STATE;
        uint64_t INODE;
        bool MINE1000, MINEROOT;  // trusted by user 1000, by root
    };
    const CASE CASES[] = {
        {"0100007F:9D5A", "0100007F:1F90", 65534, 0x01, 22, false, false},
        {"0100007F:1F90", "0100007F:9D5A", 1000, 0x01, 33, true, false},
        {"0100007f:9d5a", "0100007f:1f90", 65534, 0x01, 22, false, false},  // hex in either case
        {"0100007F:9D5B", "0100007F:1F90", 0, 0x06, 0, false, false},       // closed: TIME_WAIT
        {"0100007F:9D5C", "0100007F:1F90", 1000, 0x05, 0, false, false},    // closed: orphaned
        {"0100007F:9D5D", "0100007F:1F90", 0, 0x04, 44, false, true},       // root's, open, done sending
        {"0100007F:9D5E", "0100007F:1F90", -1, 0, 0, false, false},         // a bad uid
        {"0100007F:9D5F", "0100007F:1F90", -1, 0, 0, false, false},         // not listed
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.LOCAL);
        const TCPTABLEENTRY E = TcpTableEntry(table, C.LOCAL, C.REMOTE);
        EXPECT_EQ(E.UID, C.UID);
        if (C.UID >= 0) {
            EXPECT_EQ(E.STATE, C.STATE);
            EXPECT_EQ(E.INODE, C.INODE);
        }
        EXPECT_EQ(TcpPeerTrusted(E, 1000), C.MINE1000);
        EXPECT_EQ(TcpPeerTrusted(E, 0), C.MINEROOT);
    }
    EXPECT_EQ(TcpTableEntry("", "0100007F:9D5A", "0100007F:1F90").UID, -1);
    EXPECT_EQ(TcpTableEntry("heading\n   0: garbage\n", "garbage", "").UID, -1);
}

// A host on loopback only takes connections of its own user; another
// user's is closed at once and noted. A host on a wider address takes
// every connection.
TEST_F(Tcp, LoopbackHostRefusesOtherUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root to start";
    int port = FreePort();
    int32_t host = OpenTcpHost("TCP/IP:" + std::to_string(port));
    ASSERT_LT(host, 0);
    EXPECT_TRUE(TcpHostLoopbackOnly(host));
    pid_t other = loopback::OtherUserPeer(port, "$104");
    std::string note;
    int32_t taken = 0;
    for (auto end = std::chrono::steady_clock::now() + 60s; note.empty() && std::chrono::steady_clock::now() < end;) {
        if (int32_t c = AcceptTcpClient(host)) taken = c;
        note = TakeTcpRefusal();
        std::this_thread::sleep_for(1ms);
    }
    loopback::EndPeer(other);
    EXPECT_EQ(taken, 0);
    EXPECT_NE(note.find("127.0.0.1 port "), std::string::npos) << note;
    EXPECT_NE(note.find(", user 65534"), std::string::npos) << note;
    EXPECT_EQ(TakeTcpRefusal(), "");
    // The same user's connection is taken.
    int mine = RawClient(port);
    EXPECT_LT(AcceptSoon(host), 0);
    close(mine);
    CloseTcp(host);

    int32_t wide = OpenTcpHost("TCP/IP:" + std::to_string(port) + ":0.0.0.0");
    ASSERT_LT(wide, 0);
    EXPECT_FALSE(TcpHostLoopbackOnly(wide));
    other = loopback::OtherUserPeer(port, "");
    EXPECT_LT(AcceptSoon(wide), 0);
    loopback::EndPeer(other);
    EXPECT_EQ(TakeTcpRefusal(), "");
}

// "*" listens on every address of both families; an IPv6 address may stand
// in brackets, for hosts and clients.
TEST_F(Tcp, EveryAddressMeansIPv4AndIPv6) {
    int probe = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    const bool six = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (probe >= 0) close(probe);
    int port = FreePort();
    const std::string spec = "TCP/IP:" + std::to_string(port);
    int32_t host = OpenTcpHost(spec + ":*");
    ASSERT_LT(host, 0);
    EXPECT_FALSE(TcpHostLoopbackOnly(host));
    EXPECT_EQ(GetTcpHostAddress(host), six ? "0.0.0.0 and ::" : "0.0.0.0");
    int32_t four = OpenTcpClient(spec + ":127.0.0.1");
    EXPECT_LT(four, 0);
    EXPECT_LT(AcceptSoon(host), 0);
    if (!six) GTEST_SKIP() << "this machine has no IPv6 loopback";
    int32_t client = OpenTcpClient(spec + ":[::1]");
    EXPECT_LT(client, 0);
    EXPECT_LT(AcceptSoon(host), 0);
    CloseTcp(host);
    int32_t bracketed = OpenTcpHost(spec + ":[::1]");
    ASSERT_LT(bracketed, 0);
    EXPECT_EQ(GetTcpHostAddress(bracketed), "::1");
    EXPECT_TRUE(TcpHostLoopbackOnly(bracketed));
    EXPECT_LT(OpenTcpClient(spec + ":::1"), 0);
    EXPECT_LT(AcceptSoon(bracketed), 0);
    EXPECT_TRUE(HeadlessErrors().empty());
}

}  // namespace
