// TCP: listening hosts and connections known by negative handles, never by
// descriptors, and never handed out twice. Accepting and receiving never
// wait; connecting and sending wait a bounded time.
//
// A host listens on the loopback interface (127.0.0.1 and ::1) unless its
// spec names an address: "TCP/IP:port" or "TCP/IP:port:address", where the
// address "*" means every interface. A host dispatches the keystrokes that
// peers send like local keys, so it is reachable from other machines only
// when asked, and while it is on loopback only it takes only connections
// from sockets of its own user: other accounts of the machine cannot type
// into it.
//
// Each host has a thread of its own that takes connections as they come and
// checks the peer at once, while its socket is still open: a busy editor
// leaves no connection waiting in the kernel, and a peer that has closed
// (its socket then lingers with no owner but the kernel) is refused, never
// taken for the kernel's own user.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace {

constexpr int CONNECT_TIMEOUT_MS = 4500;
constexpr double SEND_STALL_SECONDS = 5.0;   // no progress for this long: lost
constexpr size_t RECEIVE_LIMIT = 64 * 1024;  // per ReceiveTcp call
constexpr int LISTEN_BACKLOG = 16;

// Checked connections a host keeps for AcceptTcpClient; while this many
// wait, the thread leaves new ones in the kernel until one is taken.
constexpr size_t TAKEN_LIMIT = 16;

// A host's listeners and the thread that accepts and checks their
// connections. The thread reads only what is here, under the lock; the
// program thread takes checked connections from TAKEN.
struct LISTENER {
    int fds[2] = {-1, -1};
    bool loopbackOnly = false;
    int wake[2] = {-1, -1};  // a byte makes the thread look again (to stop, or for room)
    std::mutex lock;
    std::deque<int> taken;
    bool stop = false;
    std::thread thread;
};

struct TCPHANDLE {
    int fd;
    bool host;
    bool ended = false;                    // the peer has finished sending; reads give ""
    bool lost = false;                     // the connection failed; reads and sends do nothing
    int fd6 = -1;                          // a host's second listener (::1 beside 127.0.0.1)
    bool loopbackOnly = false;             // a host that every listener holds to loopback
    std::shared_ptr<LISTENER> listener{};  // a host's accepting thread
};

std::unordered_map<int32_t, TCPHANDLE> HANDLES;
int32_t NEXTHANDLE = -1;
std::mutex REFUSALSLOCK;
std::deque<std::string> REFUSALS;
constexpr size_t REFUSALS_KEPT = 64;

int32_t AddHandle(int fd, bool host, int fd6 = -1) {
    int32_t handle = NEXTHANDLE--;
    TCPHANDLE h{fd, host};
    h.fd6 = fd6;
    HANDLES[handle] = h;
    return handle;
}

void WakeListener(LISTENER& l) {
    if (l.wake[1] < 0) return;
    ssize_t put = write(l.wake[1], "w", 1);
    (void)put;
}

// Stops a host's thread and closes what it kept: the connections not yet
// taken and its wake pipe (the listeners belong to the handle).
void StopListener(const std::shared_ptr<LISTENER>& l) {
    if (!l) return;
    {
        std::lock_guard<std::mutex> guard(l->lock);
        l->stop = true;
    }
    WakeListener(*l);
    if (l->thread.joinable()) l->thread.join();
    for (int fd : l->taken) close(fd);
    l->taken.clear();
    for (int& fd : l->wake)
        if (fd >= 0) close(std::exchange(fd, -1));
}

void CloseDescriptors(const TCPHANDLE& h) {
    StopListener(h.listener);
    close(h.fd);
    if (h.fd6 >= 0) close(h.fd6);
}

// The open connection (or host) of a handle; nullptr after a run-time error.
TCPHANDLE* FindHandle(int32_t handle, bool host, const char* operation) {
    auto it = HANDLES.find(handle);
    if (it != HANDLES.end() && it->second.host == host) return &it->second;
    RaiseError(52, std::string("Bad file name or number: ") + operation + ": " + std::to_string(handle) +
                       " is not an open " + (host ? "host" : "connection"));
    return nullptr;
}

// Splits "TCP/IP:port[:address]" (the prefix in any case). False when the
// text has another form.
bool ParseSpec(const std::string& spec, std::string& port, std::string& address) {
    static const char PREFIX[] = "TCP/IP:";
    const size_t prefixLength = sizeof PREFIX - 1;
    if (spec.size() <= prefixLength || strncasecmp(spec.c_str(), PREFIX, prefixLength) != 0) return false;
    size_t colon = spec.find(':', prefixLength);
    port = spec.substr(prefixLength, colon == std::string::npos ? std::string::npos : colon - prefixLength);
    address = colon == std::string::npos ? "" : spec.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    int number = std::stoi(port);
    if (number < 1 || number > 65535) return false;
    if (colon != std::string::npos && (address.empty() || address.find('\0') != std::string::npos)) return false;
    return true;
}

void RaiseSpecError(const char* operation, const std::string& spec) {
    RaiseIllegalCall(operation, "\"" + spec + "\" is not of the form TCP/IP:port" +
                                    (std::strcmp(operation, "OpenTcpClient") == 0 ? ":host" : ""));
}

struct ADDRESSLIST {
    addrinfo* first = nullptr;
    ~ADDRESSLIST() {
        if (first) freeaddrinfo(first);
    }
};

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for `events` on fd until the deadline; false on time-out.
// Waits in short slices, so that the wait hook can give the wait up as a
// timeout.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    constexpr int SLICE_MS = 10;
    for (;;) {
        pollfd p{fd, events, 0};
        const int left = RemainingMs(deadline);
        int ready = poll(&p, 1, std::min(left, SLICE_MS));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0 && left <= SLICE_MS) return false;
        if (WaitHookSaysStop()) return false;
    }
}

int ConnectWithin(const addrinfo& a, std::chrono::steady_clock::time_point deadline) {
    int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return -1;
    int result = connect(fd, a.ai_addr, a.ai_addrlen);
    if (result != 0 && (errno == EINPROGRESS || errno == EINTR)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (WaitFor(fd, POLLOUT, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            result = 0;
    }
    if (result != 0) {
        close(fd);
        return -1;
    }
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// An address as a host text may write it: an IPv6 address in brackets loses
// them ("[::1]" is "::1").
std::string Unbracketed(const std::string& address) {
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        return address.substr(1, address.size() - 2);
    return address;
}

// A listening socket bound to one address; -1 when it cannot be made. An
// IPv6 listener takes IPv6 only: IPv4 has a listener of its own.
int ListenOn(const addrinfo& a) {
    int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (a.ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (bind(fd, a.ai_addr, a.ai_addrlen) == 0 && listen(fd, LISTEN_BACKLOG) == 0) return fd;
    close(fd);
    return -1;
}

// The first listener that the address gives (of the family, when one is
// named); -1 when none can be made.
int ListenOnAddress(const char* address, const std::string& port, int family = AF_UNSPEC) {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    ADDRESSLIST list;
    if (getaddrinfo(address, port.c_str(), &hints, &list.first) != 0) return -1;
    for (addrinfo* a = list.first; a; a = a->ai_next) {
        int fd = ListenOn(*a);
        if (fd >= 0) return fd;
    }
    return -1;
}

// A socket address as the kernel's socket tables write it: the address's
// 32-bit words in hexadecimal as the machine stores them, a colon and the
// port ("0100007F:1F90" for 127.0.0.1 port 8080 on a little-endian machine).
std::string TableAddress(const sockaddr_storage& a) {
    char text[64] = "";
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        std::snprintf(text, sizeof text, "%08X:%04X", unsigned(v4.sin_addr.s_addr), unsigned(ntohs(v4.sin_port)));
    } else if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        uint32_t words[4];
        std::memcpy(words, &v6.sin6_addr, sizeof words);
        std::snprintf(text, sizeof text, "%08X%08X%08X%08X:%04X", unsigned(words[0]), unsigned(words[1]),
                      unsigned(words[2]), unsigned(words[3]), unsigned(ntohs(v6.sin6_port)));
    }
    return text;
}

bool IsLoopback(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return (ntohl(reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr) >> 24) == 127;
    if (a.ss_family == AF_INET6) return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr);
    return false;
}

bool ListensOnLoopback(int fd) {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    return fd < 0 || (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0 && IsLoopback(a));
}

// The address as a dual-stack IPv6 socket has it: ::ffff:a.b.c.d for an
// IPv4 address.
sockaddr_storage MappedAddress(const sockaddr_storage& a) {
    sockaddr_storage mapped{};
    if (a.ss_family != AF_INET) return a;
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(mapped);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = v4.sin_port;
    v6.sin6_addr.s6_addr[10] = v6.sin6_addr.s6_addr[11] = 0xFF;
    std::memcpy(&v6.sin6_addr.s6_addr[12], &v4.sin_addr, 4);
    return mapped;
}

std::string ReadTable(const char* path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the other end of an accepted loopback connection may type into
// this editor: the socket whose local address is our peer's and whose
// remote address is ours is open (a process holds it) and belongs to our
// user. Looked up at once, while the peer's socket is still there; what
// the kernel lists for a socket that has been closed (no owning process,
// the kernel's user id 0) is never taken for ours. NOTE says who was
// refused.
bool PeerTrusted(int fd, std::string& note) {
    sockaddr_storage self{}, peer{};
    socklen_t selfLength = sizeof self, peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLength) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        note = "a peer that has gone";
        return false;
    }
    char host[INET6_ADDRSTRLEN] = "";
    int port = 0;
    if (peer.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in&>(peer).sin_addr, host, sizeof host);
        port = ntohs(reinterpret_cast<sockaddr_in&>(peer).sin_port);
    } else if (peer.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6&>(peer).sin6_addr, host, sizeof host);
        port = ntohs(reinterpret_cast<sockaddr_in6&>(peer).sin6_port);
    }
    TCPTABLEENTRY entry;
    if (peer.ss_family == AF_INET6) {
        entry = TcpTableEntry(ReadTable("/proc/net/tcp6"), TableAddress(peer), TableAddress(self));
    } else {
        entry = TcpTableEntry(ReadTable("/proc/net/tcp"), TableAddress(peer), TableAddress(self));
        // A dual-stack socket that reached our IPv4 address.
        if (entry.UID < 0)
            entry = TcpTableEntry(ReadTable("/proc/net/tcp6"), TableAddress(MappedAddress(peer)),
                                  TableAddress(MappedAddress(self)));
    }
    const bool trusted = TcpPeerTrusted(entry, int64_t(geteuid()));
    note = std::string(host) + " port " + std::to_string(port) + ", " +
           (entry.UID < 0 ? std::string("user unknown") : "user " + std::to_string(entry.UID));
    if (entry.UID >= 0 && !TcpEntryOpen(entry)) note += ", closed before it was checked";
    return trusted;
}

void NoteRefusal(const std::string& note) {
    std::lock_guard<std::mutex> guard(REFUSALSLOCK);
    if (REFUSALS.size() < REFUSALS_KEPT) REFUSALS.push_back(note);
}

// Accepts what waits on a listener, as long as there is room; a
// connection of a loopback-only host is checked before it is kept.
void AcceptWaiting(LISTENER& l, int listener) {
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(l.lock);
            if (l.stop || l.taken.size() >= TAKEN_LIMIT) return;
        }
        int fd;
        do fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) return;  // none pending (or it vanished before it was taken)
        std::string note;
        if (l.loopbackOnly && !PeerTrusted(fd, note)) {
            close(fd);
            NoteRefusal(note);
            continue;
        }
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard<std::mutex> guard(l.lock);
        l.taken.push_back(fd);
    }
}

// The host's thread: waits for connections (and for room to keep them)
// and accepts them as they come, until the host is closed.
void Listen(LISTENER* l) {
    for (;;) {
        bool room;
        {
            std::lock_guard<std::mutex> guard(l->lock);
            if (l->stop) return;
            room = l->taken.size() < TAKEN_LIMIT;
        }
        pollfd p[3] = {{l->wake[0], POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
        if (room) p[1].fd = l->fds[0], p[2].fd = l->fds[1];
        if (poll(p, 3, -1) < 0 && errno != EINTR) return;
        char drained[64];
        while (read(l->wake[0], drained, sizeof drained) > 0) {
        }
        for (int i = 1; i < 3; i++)
            if (p[i].fd >= 0 && (p[i].revents & POLLIN)) AcceptWaiting(*l, p[i].fd);
    }
}

// Starts the accepting thread of a host; false when it cannot.
bool StartListener(TCPHANDLE& h) {
    auto l = std::make_shared<LISTENER>();
    l->fds[0] = h.fd;
    l->fds[1] = h.fd6;
    l->loopbackOnly = h.loopbackOnly;
    if (pipe2(l->wake, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    try {
        l->thread = std::thread(Listen, l.get());
    } catch (...) {
        for (int fd : l->wake) close(fd);
        return false;
    }
    h.listener = std::move(l);
    return true;
}

std::string LocalAddressText(int fd) {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    char text[INET6_ADDRSTRLEN] = "";
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return "";
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&a)->sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&a)->sin6_addr, text, sizeof text);
    return text;
}

}  // namespace

int32_t OpenTcpHost(const std::string& spec) {
    std::string port, address;
    if (!ParseSpec(spec, port, address)) {
        RaiseSpecError("OpenTcpHost", spec);
        return 0;
    }
    int fd = -1, fd6 = -1;
    if (address == "*") {
        // Every address of both families; either alone will do.
        fd = ListenOnAddress(nullptr, port, AF_INET);
        fd6 = ListenOnAddress(nullptr, port, AF_INET6);
        if (fd < 0) std::swap(fd, fd6);
    } else if (!address.empty()) {
        fd = ListenOnAddress(Unbracketed(address).c_str(), port);
    } else {
        // The loopback default: 127.0.0.1, and ::1 too where the machine has it.
        fd = ListenOnAddress("127.0.0.1", port);
        if (fd >= 0) fd6 = ListenOnAddress("::1", port);
    }
    if (fd < 0) return 0;
    TCPHANDLE h{fd, true};
    h.fd6 = fd6;
    h.loopbackOnly = ListensOnLoopback(fd) && ListensOnLoopback(fd6);
    if (!StartListener(h)) {
        CloseDescriptors(h);
        return 0;
    }
    int32_t handle = NEXTHANDLE--;
    HANDLES[handle] = h;
    return handle;
}

bool TcpHostLoopbackOnly(int32_t host) {
    auto it = HANDLES.find(host);
    return it != HANDLES.end() && it->second.host && it->second.loopbackOnly;
}

std::string TakeTcpRefusal() {
    std::lock_guard<std::mutex> guard(REFUSALSLOCK);
    if (REFUSALS.empty()) return "";
    std::string note = REFUSALS.front();
    REFUSALS.pop_front();
    return note;
}

TCPTABLEENTRY TcpTableEntry(const std::string& table, const std::string& local, const std::string& remote) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    auto number = [](const std::string& text, int base, uint64_t& value) {
        if (text.empty() || text.size() > 20) return false;
        char* end = nullptr;
        errno = 0;
        value = std::strtoull(text.c_str(), &end, base);
        return errno == 0 && end && *end == '\0' && text[0] != '-' && text[0] != '+';
    };
    while (std::getline(lines, line)) {
        // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when
        // retrnsmt uid timeout inode ..."
        std::istringstream fields(line);
        std::string slot, from, to, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> from >> to >> state >> queues >> timer >> retransmits >> uid)) continue;
        if (strcasecmp(from.c_str(), local.c_str()) != 0 || strcasecmp(to.c_str(), remote.c_str()) != 0) continue;
        TCPTABLEENTRY entry;
        uint64_t value = 0;
        if (!number(uid, 10, value) || value > 0xFFFFFFFFu) return entry;
        if (!(fields >> timeout >> inode)) inode.clear();
        uint64_t st = 0, node = 0;
        if (!number(state, 16, st) || !number(inode, 10, node)) return entry;
        entry.UID = int64_t(value);
        entry.STATE = int(st);
        entry.INODE = node;
        return entry;
    }
    return {};
}

bool TcpEntryOpen(const TCPTABLEENTRY& entry) {
    // The kernel's states of a socket that a process may still hold and
    // send from: established, and the ways of finishing it began itself
    // (FIN_WAIT1, FIN_WAIT2, CLOSING) or the far side began (CLOSE_WAIT,
    // LAST_ACK). TIME_WAIT (6) and CLOSE (7) belong to no process.
    static const int OPENSTATES[] = {0x01, 0x04, 0x05, 0x08, 0x09, 0x0B};
    if (entry.UID < 0 || entry.INODE == 0) return false;
    return std::find(std::begin(OPENSTATES), std::end(OPENSTATES), entry.STATE) != std::end(OPENSTATES);
}

bool TcpPeerTrusted(const TCPTABLEENTRY& entry, int64_t self) { return TcpEntryOpen(entry) && entry.UID == self; }

std::string GetTcpHostAddress(int32_t host) {
    auto it = HANDLES.find(host);
    if (it == HANDLES.end() || !it->second.host) return "";
    std::string text = LocalAddressText(it->second.fd);
    if (it->second.fd6 >= 0) text += " and " + LocalAddressText(it->second.fd6);
    return text;
}

int32_t OpenTcpClient(const std::string& spec) {
    std::string port, host;
    if (!ParseSpec(spec, port, host) || host.empty()) {
        RaiseSpecError("OpenTcpClient", spec);
        return 0;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    ADDRESSLIST list;
    if (getaddrinfo(Unbracketed(host).c_str(), port.c_str(), &hints, &list.first) != 0) return 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CONNECT_TIMEOUT_MS);
    for (addrinfo* a = list.first; a; a = a->ai_next) {
        int fd = ConnectWithin(*a, deadline);
        if (fd >= 0) return AddHandle(fd, false);
        if (RemainingMs(deadline) == 0) break;
    }
    return 0;
}

int32_t AcceptTcpClient(int32_t host) {
    TCPHANDLE* h = FindHandle(host, true, "AcceptTcpClient");
    if (!h || !h->listener) return 0;
    LISTENER& l = *h->listener;
    int fd;
    bool wasFull;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        if (l.taken.empty()) return 0;
        wasFull = l.taken.size() >= TAKEN_LIMIT;
        fd = l.taken.front();
        l.taken.pop_front();
    }
    if (wasFull) WakeListener(l);  // room again: the thread may take more
    return AddHandle(fd, false);
}

std::string ReceiveTcp(int32_t connection) {
    std::string text;
    TCPHANDLE* c = FindHandle(connection, false, "ReceiveTcp");
    if (!c || c->lost || c->ended) return text;
    char buffer[16384];
    while (text.size() < RECEIVE_LIMIT) {
        size_t want = std::min(sizeof buffer, RECEIVE_LIMIT - text.size());
        ssize_t got = recv(c->fd, buffer, want, MSG_DONTWAIT);
        if (got > 0) {
            text.append(buffer, size_t(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            if (got == 0)
                c->ended = true;  // replies may still go out
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
                c->lost = true;
            break;
        }
    }
    return text;
}

void SendTcp(int32_t connection, const std::string& text, double limitSeconds) {
    TCPHANDLE* c = FindHandle(connection, false, "SendTcp");
    if (!c || c->lost) return;
    using clock = std::chrono::steady_clock;
    auto seconds = [](double s) {
        return std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(std::max(s, 0.0)));
    };
    const auto end = clock::now() + seconds(limitSeconds);
    const auto stall = seconds(std::min(limitSeconds, SEND_STALL_SECONDS));
    const char* p = text.data();
    size_t left = text.size();
    auto deadline = std::min(end, clock::now() + stall);
    while (left > 0) {
        // MSG_NOSIGNAL: a peer that has gone makes the send fail, not the process die.
        ssize_t put = send(c->fd, p, left, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            p += put;
            left -= size_t(put);
            deadline = std::min(end, clock::now() + stall);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(c->fd, POLLOUT, deadline)) {
            continue;
        } else {
            c->lost = true;  // the peer is gone or does not read
            return;
        }
    }
}

bool TcpPeerGone(int32_t connection) {
    auto it = HANDLES.find(connection);
    return it == HANDLES.end() || it->second.host || it->second.ended || it->second.lost;
}

void CloseTcp(int32_t handle) {
    auto it = HANDLES.find(handle);
    if (it == HANDLES.end()) return;
    CloseDescriptors(it->second);
    HANDLES.erase(it);
}

void ResetTcp() {
    for (auto& [handle, h] : HANDLES) CloseDescriptors(h);
    HANDLES.clear();
    NEXTHANDLE = -1;
    std::lock_guard<std::mutex> guard(REFUSALSLOCK);
    REFUSALS.clear();
}
