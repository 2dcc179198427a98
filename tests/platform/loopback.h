// Loopback helpers of the TCP tests: free ports, plain client sockets and
// the kernel's table of listening sockets.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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

}  // namespace loopback
