// Loopback helpers of the TCP tests: free ports, plain client sockets and
// the kernel's table of listening sockets.
#pragma once

#include <arpa/inet.h>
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

// The local address (hex, as /proc/net/tcp writes it) of the socket that
// listens on the port, or "" when none does.
inline std::string ListeningAddress(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char portHex[8];
    snprintf(portHex, sizeof portHex, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() == 13 && local.substr(9) == portHex) return local.substr(0, 8);
    }
    return "";
}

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

inline void EndPeer(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace loopback
