// Helpers of the TCP tests: an editor started in a program folder, and plain
// sockets on 127.0.0.1 as its peers. The host is served by real main-loop
// passes; every wait is bounded in passes and in time.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tests/core/core_fixture.h"
#include "tests/platform/loopback.h"

namespace tcpfixture {

using corefixture::ChainText;
using namespace std::chrono_literals;

using loopback::FreePort;

// The descriptors the process holds.
inline int OpenDescriptors() {
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') count++;
        closedir(d);
    }
    return count;
}

// A peer: a plain socket connected to the loopback address.
struct PEER {
    int FD = -1;
    PEER() = default;
    explicit PEER(int port, bool six = false) { Connect(port, six); }
    PEER(const PEER&) = delete;
    PEER& operator=(const PEER&) = delete;
    ~PEER() { Close(); }
    bool Connect(int port, bool six = false) {
        Close();
        FD = socket(six ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        int result;
        if (six) {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_port = htons(uint16_t(port));
            a.sin6_addr = in6addr_loopback;
            result = connect(FD, reinterpret_cast<sockaddr*>(&a), sizeof a);
        } else {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            result = connect(FD, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        if (result != 0) Close();
        // Small texts go out at once, as the tests send them.
        int on = 1;
        if (FD >= 0) setsockopt(FD, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return FD >= 0;
    }
    void Close() {
        if (FD >= 0) close(FD);
        FD = -1;
    }
    bool Send(const std::string& text) const {
        return send(FD, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // Waits until the host's side has every byte sent so far (its kernel
    // acknowledged them all), so that the host's next read takes them; a
    // loaded machine may hand them over a while after the send. False after
    // a minute, or when the connection is gone.
    bool Delivered() const {
        const auto END = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            int QUEUED = 0;
            tcp_info INFO{};
            socklen_t SIZE = sizeof INFO;
            if (ioctl(FD, SIOCOUTQ, &QUEUED) != 0 || getsockopt(FD, IPPROTO_TCP, TCP_INFO, &INFO, &SIZE) != 0 ||
                INFO.tcpi_state == TCP_CLOSE)
                return false;
            if (QUEUED == 0) return true;
            if (std::chrono::steady_clock::now() >= END) return false;
            usleep(200);
        }
    }
    // What has arrived, without waiting; sets ENDED when the host closed.
    std::string Take() {
        std::string text;
        char buffer[65536];
        for (;;) {
            ssize_t got = recv(FD, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                text.append(buffer, size_t(got));
                continue;
            }
            if (got == 0) ENDED = true;
            return text;
        }
    }
    bool ENDED = false;
};

class TCPTEST : public ::testing::Test {
protected:
    static constexpr double NOON = 43200.0;
    void SetUp() override {
        HeadlessReset(NOON, 2026, 12, 14);
        FOLDER.Write("README.txt", "readme\n");
        SUB_STARTUP();
        SUB_MAINLOOPPASS();  // takes the size report that the window gives once
        HeadlessClearRecords();
        SetText("x ");
    }
    void TearDown() override { HeadlessReset(); }

    // Replaces the text; both cursors on its last cell, in typing mode.
    void SetText(const std::string& TEXT) {
        SUB_INITTEXTCHAIN(TEXT);
        STARTINDEX = FUNC_NEXTCELL(BOC);
        ID1 = ID2 = FUNC_PREVCELL(EOC);
        CURSORMODE = -1;
        SUB_MAPANDCALIBRATE();
    }

    // Runs the TCP command stage and checks that it took the command.
    void Command(const std::string& TEXT) { ASSERT_EQ(FUNC_EVALTCPIP(TEXT), "") << TEXT; }

    // Opens a host on a free port through the command; the port.
    int OpenHost() {
        const int PORT = FreePort();
        Command("_openhost TCP/IP:" + std::to_string(PORT));
        EXPECT_NE(LOCALHOSTHANDLE, 0);
        return PORT;
    }

    // Main-loop passes until the test holds (true) or a minute has passed
    // (false).
    bool PassUntil(const std::function<bool()>& DONE) {
        const auto END = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < END) {
            if (DONE()) return true;
            SUB_MAINLOOPPASS();
        }
        return DONE();
    }

    // Passes until the peer has received at least SIZE bytes (or the time is
    // up); everything it received.
    std::string Await(PEER& P, size_t SIZE) {
        std::string GOT;
        PassUntil([&] {
            GOT += P.Take();
            return GOT.size() >= SIZE;
        });
        return GOT;
    }

    // Passes for a short while, collecting what the peer receives: for
    // replies that must not come.
    std::string Quiet(PEER& P, int PASSES = 20) {
        std::string GOT;
        for (int I = 0; I < PASSES; I++) {
            SUB_MAINLOOPPASS();
            usleep(500);
            GOT += P.Take();
        }
        return GOT;
    }

    // Passes until the host has taken one client more, and the slot it went
    // into (0 when none within a minute). A new client goes into whichever
    // free slot asks first once the host's accepting thread has checked it,
    // not always the lowest: the tests connect their peers one at a time
    // and learn each one's slot this way.
    size_t NextSlot() {
        const auto HELD = REMOTECLIENTHANDLE;
        size_t SLOT = 0;
        PassUntil([&] {
            for (size_t S = 1; S <= size_t(REMOTECLIENTS) && SLOT == 0; S++)
                if (HELD[S] == 0 && REMOTECLIENTHANDLE[S] != 0) SLOT = S;
            return SLOT != 0;
        });
        return SLOT;
    }

    // The slots that hold a client.
    int OccupiedSlots() const {
        int COUNT = 0;
        for (int32_t SLOT = 1; SLOT <= REMOTECLIENTS; SLOT++) COUNT += REMOTECLIENTHANDLE[size_t(SLOT)] != 0;
        return COUNT;
    }

    corefixture::PROGRAMFOLDER FOLDER;
};

}  // namespace tcpfixture
