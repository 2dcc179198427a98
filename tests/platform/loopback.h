// Loopback helpers of the TCP tests: free ports, plain client sockets and
// the kernel's table of listening sockets.
#pragma once

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace loopback {

// A port that nothing listens on right now.
inline int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

// A plain socket connected to 127.0.0.1:port, for the far side of a test.
inline int RawClient(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The socket that listens on the port, as /proc/net/tcp gives it: its
// local address (hex, as the table writes it; "" when none listens) and the
// connections waiting in its queue.
struct Listening {
    std::string address;
    int queued = -1;
};
inline Listening ListeningSocket(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char portHex[8];
    snprintf(portHex, sizeof portHex, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        if (state == "0A" && local.size() == 13 && local.substr(9) == portHex && queues.find(':') != std::string::npos)
            return {local.substr(0, 8), int(std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16))};
    }
    return {};
}

inline std::string ListeningAddress(int port) { return ListeningSocket(port).address; }

// A peer of another user: a child process that takes the rights of the user
// nobody (65534), connects to 127.0.0.1:port, sends the text and holds the
// connection until it is ended (a minute at most). Its process id, or -1
// when this process may not take another user's rights (it is not root).
inline pid_t OtherUserPeer(int port, const std::string& text) {
    if (geteuid() != 0) return -1;
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = RawClient(port);
    if (fd < 0) _exit(3);
    if (!text.empty() && send(fd, text.data(), text.size(), 0) != ssize_t(text.size())) _exit(4);
    sleep(60);
    _exit(0);
}

// A peer of another user that sends the text and is gone at once: a child
// that takes the rights of the user nobody (65534), connects to
// 127.0.0.1:port (or [::1]:port), sends, shuts its side and closes, within
// a few milliseconds. Its socket then lingers in the kernel, held by no
// process. Gives the port the peer used once the child has ended, 0 when
// it could not run (this process is not root).
inline int QuickOtherUserPeer(int port, const std::string& text, bool six = false) {
    if (geteuid() != 0) return 0;
    int ends[2];
    if (pipe(ends) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        int fd = socket(six ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        sockaddr_storage a{};
        socklen_t length;
        if (six) {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
            v6.sin6_family = AF_INET6, v6.sin6_port = htons(uint16_t(port)), v6.sin6_addr = in6addr_loopback;
            length = sizeof v6;
        } else {
            auto& v4 = reinterpret_cast<sockaddr_in&>(a);
            v4.sin_family = AF_INET, v4.sin_port = htons(uint16_t(port)), v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof v4;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), length) != 0) _exit(3);
        if (send(fd, text.data(), text.size(), 0) != ssize_t(text.size())) _exit(4);
        shutdown(fd, SHUT_WR);
        length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        close(fd);
        const int used =
            ntohs(six ? reinterpret_cast<sockaddr_in6&>(a).sin6_port : reinterpret_cast<sockaddr_in&>(a).sin_port);
        if (write(ends[1], &used, sizeof used) != ssize_t(sizeof used)) _exit(5);
        _exit(0);
    }
    close(ends[1]);
    int used = 0;
    if (pid < 0 || read(ends[0], &used, sizeof used) != ssize_t(sizeof used)) used = 0;
    close(ends[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return used;
}

// True while a process holds a socket of the kernel's tables whose local
// port is LOCALPORT and whose remote port is PORT (its inode is not 0).
inline bool SocketHeld(int localPort, int port) {
    char local[8], remote[8];
    snprintf(local, sizeof local, ":%04X", localPort);
    snprintf(remote, sizeof remote, ":%04X", port);
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream table(path);
        std::string line;
        std::getline(table, line);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, from, to, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> from >> to >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (from.ends_with(local) && to.ends_with(remote) && inode != "0") return true;
        }
    }
    return false;
}

inline void EndPeer(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace loopback
