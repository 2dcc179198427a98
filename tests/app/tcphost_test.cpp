// The host poll with real peers on the loopback address: pings whole and in
// pieces, each client's own buffer, stray text, chat and closing messages in
// the inbox, keystroke messages and the screen reply, the ten client slots,
// peers that go away, floods, and a thousand connections in a row.
#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "tests/commands/tcp_fixture.h"

namespace {

using namespace tcpfixture;

class TcpHost : public TCPTEST {
protected:
    void SetUp() override {
        TCPTEST::SetUp();
        PORT = OpenHost();
    }
    // Polls the host without moving the clock until the test holds or a
    // minute has passed.
    bool PollUntil(const std::function<bool()>& DONE) {
        const auto END = std::chrono::steady_clock::now() + 60s;
        while (!DONE() && std::chrono::steady_clock::now() < END) {
            SUB_NETWORKHOSTUPDATE();
            usleep(200);
        }
        return DONE();
    }
    int PORT = 0;
};

const std::string PONGREPLY = "PONG\r";

TEST_F(TcpHost, PingIsAnsweredWholeAndInPieces) {
    PEER P(PORT);
    const size_t SLOT = NextSlot();
    ASSERT_NE(SLOT, 0u);
    ASSERT_TRUE(P.Send("ping"));
    EXPECT_EQ(Await(P, 5), PONGREPLY);
    EXPECT_EQ(STREAMIN[SLOT], "");

    // In two pieces, with passes between them.
    ASSERT_TRUE(P.Send("pi"));
    ASSERT_TRUE(P.Delivered());
    EXPECT_EQ(Quiet(P), "");
    EXPECT_EQ(STREAMIN[SLOT], "pi");
    ASSERT_TRUE(P.Send("ng"));
    EXPECT_EQ(Await(P, 5), PONGREPLY);

    // Text behind a ping is dropped with it: one reply, then one for the next.
    ASSERT_TRUE(P.Send("ping and more pings ping"));
    EXPECT_EQ(Await(P, 5), PONGREPLY);
    EXPECT_EQ(Quiet(P), "");
    ASSERT_TRUE(P.Send("ping"));
    EXPECT_EQ(Await(P, 5), PONGREPLY);
    EXPECT_EQ(Quiet(P), "");
    EXPECT_TRUE(HeadlessErrors().empty());
}

// Every client has its own buffer: an unfinished ping of one does not take
// another's, and a reply goes to the client that asked. Text that cannot
// become a message is dropped at once, so a stray byte holds up nobody.
TEST_F(TcpHost, EachClientHasItsOwnBufferAndStrayTextIsDropped) {
    PEER A(PORT);
    const size_t SA = NextSlot();
    PEER B(PORT);
    ASSERT_NE(NextSlot(), 0u);
    ASSERT_NE(SA, 0u);
    ASSERT_TRUE(A.Send("pi"));
    ASSERT_TRUE(B.Send("ping"));
    EXPECT_EQ(Await(B, 5), PONGREPLY);
    EXPECT_EQ(A.Take(), "");
    ASSERT_TRUE(A.Send("ng"));
    EXPECT_EQ(Await(A, 5), PONGREPLY);

    // An unfinished start ("<", "</msgx") waits for more; the ping behind
    // it shows it was none and goes with it, and the next ping is answered.
    struct STRAY {
        std::string TEXT;
        bool UNFINISHED;
    };
    const STRAY STRAYS[] = {{"x", false},    {"</msgy", false}, {"pin g", false},
                            {"PING", false}, {"\xff", false},   {std::string("\0", 1), false},
                            {"<", true},     {"</msgx", true}};
    for (const STRAY& S : STRAYS) {
        ASSERT_TRUE(A.Send(S.TEXT)) << S.TEXT;
        ASSERT_TRUE(A.Delivered()) << S.TEXT;  // before B's ping, so served with it
        ASSERT_TRUE(B.Send("ping"));
        EXPECT_EQ(Await(B, 5), PONGREPLY) << S.TEXT;
        EXPECT_EQ(STREAMIN[SA], S.UNFINISHED ? S.TEXT : "") << S.TEXT;
        ASSERT_TRUE(A.Send("ping"));
        if (S.UNFINISHED) {
            ASSERT_TRUE(A.Delivered()) << S.TEXT;
            EXPECT_EQ(Quiet(A), "") << S.TEXT;
            EXPECT_EQ(STREAMIN[SA], "") << S.TEXT;
            ASSERT_TRUE(A.Send("ping"));
        }
        EXPECT_EQ(Await(A, 5), PONGREPLY) << S.TEXT;
    }
    for (int32_t SLOT = 1; SLOT <= REMOTECLIENTS; SLOT++) EXPECT_LE(STREAMIN[size_t(SLOT)].size(), 6u);
}

// Chat and closing messages: the exact entry, newest first, the tones, the
// closing client's slot freed and its connection closed; "_inbox" shows and
// empties the inbox.
TEST_F(TcpHost, ChatAndClosingMessagesFillTheInbox) {
    PEER A(PORT);
    const size_t SA = NextSlot();
    PEER B(PORT);
    const size_t SB = NextSlot();
    ASSERT_NE(SA, 0u);
    ASSERT_NE(SB, 0u);
    const std::string HA = std::to_string(REMOTECLIENTHANDLE[SA]);
    const std::string HB = std::to_string(REMOTECLIENTHANDLE[SB]);
    HeadlessSetClock(10 * 3600 + 20 * 60 + 30);
    HeadlessClearRecords();

    ASSERT_TRUE(A.Send("</msg>  hello there \r "));
    ASSERT_TRUE(PollUntil([] { return !INBOX.empty(); }));
    EXPECT_EQ(INBOX, "</msg>  hello there \r (from " + HA + " at 10:20:30)\r");
    ASSERT_EQ(HeadlessTones().size(), 1u);
    EXPECT_EQ(HeadlessTones()[0].FREQUENCY, 400.0f);
    EXPECT_EQ(HeadlessTones()[0].TICKS, 0.25f);

    HeadlessSetClock(10 * 3600 + 21 * 60 + 5);
    const std::string FIRST = INBOX;
    ASSERT_TRUE(B.Send("</msgx>bye"));
    ASSERT_TRUE(PollUntil([&] { return INBOX != FIRST; }));
    EXPECT_EQ(INBOX, "</msgx>bye (from " + HB + " at 10:21:05)\r" + FIRST);
    ASSERT_EQ(HeadlessTones().size(), 2u);
    EXPECT_EQ(HeadlessTones()[1].FREQUENCY, 300.0f);
    EXPECT_EQ(REMOTECLIENTHANDLE[SB], 0);
    EXPECT_NE(REMOTECLIENTHANDLE[SA], 0);
    // The host closed B's connection.
    ASSERT_TRUE(PassUntil([&] { return B.Take(), B.ENDED; }));

    SetText("x ");
    Command("_clients");
    std::string LISTING;
    for (size_t SLOT = 1; SLOT <= 10; SLOT++) LISTING += std::to_string(SLOT) + ": " + (SLOT == SA ? HA : "0") + "\r";
    EXPECT_EQ(ChainText(), "x\r" + LISTING + " ");
    const std::string INBOXTEXT = INBOX;
    SetText("x ");
    Command("_inbox");
    EXPECT_EQ(ChainText(), "x\r" + INBOXTEXT + "\r ");
    EXPECT_EQ(STATUSMESSAGE, "Inbox");
    EXPECT_EQ(INBOX, "");

    // Without sound effects no tone; "_inboxkill" empties the inbox.
    SOUNDEFFECTSTOGGLE = -1;
    HeadlessClearRecords();
    ASSERT_TRUE(A.Send("</msg>quiet"));
    ASSERT_TRUE(PollUntil([] { return !INBOX.empty(); }));
    EXPECT_TRUE(HeadlessTones().empty());
    SetText("x ");
    Command("_inboxkill");
    EXPECT_EQ(INBOX, "");
    EXPECT_EQ(ChainText(), "x ");
}

// The inbox is bounded: a message keeps its first characters, and while the
// inbox is full new messages are dropped until it is read.
TEST_F(TcpHost, InboxAndMessagesAreBounded) {
    PEER A(PORT);
    const size_t SA = NextSlot();
    ASSERT_NE(SA, 0u);
    const std::string HA = std::to_string(REMOTECLIENTHANDLE[SA]);
    ASSERT_TRUE(A.Send("</msg>" + std::string(100000, 'a') + "END"));
    ASSERT_TRUE(PassUntil([] { return !INBOX.empty(); }));
    ASSERT_EQ(INBOX.substr(0, INBOXMESSAGELIMIT), "</msg>" + std::string(INBOXMESSAGELIMIT - 6, 'a'));
    EXPECT_EQ(INBOX.substr(INBOXMESSAGELIMIT, 8 + HA.size()), " (from " + HA + " ");
    // The rest of that text came in later reads and was dropped as stray.
    EXPECT_EQ(INBOX.find("END"), std::string::npos);

    // Messages of 3,000 characters until the inbox is full; then one more
    // of them finds no room and is dropped.
    for (int I = 0; I < 30; I++) {
        ASSERT_TRUE(A.Send("</msg>" + std::string(3000, 'b')));
        ASSERT_TRUE(A.Delivered());  // read on its own, not with the next
        Quiet(A, 5);
    }
    EXPECT_LE(INBOX.size(), INBOXLIMIT);
    EXPECT_GT(INBOX.size(), INBOXLIMIT - 3100);
    const std::string FULL = INBOX;
    ASSERT_TRUE(A.Send("</msg>" + std::string(3000, 'c')));
    ASSERT_TRUE(A.Delivered());
    Quiet(A, 5);
    EXPECT_EQ(INBOX, FULL);
    Command("_inboxkill");
    ASSERT_TRUE(A.Send("</msg>room again"));
    ASSERT_TRUE(PassUntil([] { return !INBOX.empty(); }));
    EXPECT_EQ(INBOX.substr(0, 16), "</msg>room again");
}

// A keystroke message: its first key acts inside the poll, the others in
// the following passes; no reply while the screen buffers are off.
TEST_F(TcpHost, KeystrokeMessagesTypeIntoTheText) {
    PEER P(PORT);
    ASSERT_TRUE(PassUntil([&] { return OccupiedSlots() == 1; }));
    SetText("x ");
    ASSERT_TRUE(P.Send("$104$105$33"));
    ASSERT_TRUE(PollUntil([] { return ChainText() != "x "; }));
    EXPECT_EQ(ChainText(), "xh ");
    EXPECT_EQ(KEYBUFFER, "$105$33");
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "xhi ");
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "xhi! ");
    EXPECT_EQ(Quiet(P), "");

    // Tokens that are no keys do no harm.
    ASSERT_TRUE(P.Send("$abc$99999999999$-5$$1e3$-0$"));
    ASSERT_TRUE(P.Delivered());
    SUB_MAINLOOPPASS();
    PassUntil([] { return KEYBUFFER.empty(); });
    EXPECT_EQ(KEYBUFFER, "");
    EXPECT_EQ(ChainText(), "xhi! ");
    EXPECT_TRUE(HeadlessErrors().empty());
}

// With the screen buffers on, a keystroke message is answered with the
// screen: colour-tagged cells, rows separated by CR, then "</eof>".
TEST_F(TcpHost, KeystrokeMessageGetsTheScreenWhileTheBuffersAreOn) {
    PEER P(PORT);
    ASSERT_TRUE(PassUntil([&] { return OccupiedSlots() == 1; }));
    SCREENBUFFERTOGGLE = 1;
    SUB_PRINTEVERYTHING();
    SetText("Q ");
    ASSERT_TRUE(P.Send("$90"));
    std::string REPLY;
    ASSERT_TRUE(PassUntil([&] {
        REPLY += P.Take();
        return REPLY.size() >= 6 && REPLY.compare(REPLY.size() - 6, 6, "</eof>") == 0;
    }));
    EXPECT_EQ(ChainText(), "QZ ");
    const std::string SCREEN = REPLY.substr(0, REPLY.size() - 6);
    // Decode each row: a cell is the tag 225, digits, 226, digits, 227 and
    // its character, or one blank for an empty cell.
    const std::regex CELL("\xE1([0-9]+)\xE2([0-9]+)\xE3([\\s\\S])| ");
    std::vector<std::string> ROWS;
    size_t START = 0;
    for (;;) {
        const size_t END = SCREEN.find('\r', START);
        ROWS.push_back(SCREEN.substr(START, END == std::string::npos ? std::string::npos : END - START));
        if (END == std::string::npos) break;
        START = END + 1;
    }
    ASSERT_EQ(ROWS.size(), size_t(WINDOWHEIGHT + 2));
    std::vector<std::string> SHOWN;
    for (const std::string& ROW : ROWS) {
        std::string CHARACTERS;
        size_t CELLS = 0;
        for (std::sregex_iterator M(ROW.begin(), ROW.end(), CELL), E; M != E; ++M) {
            CELLS++;
            CHARACTERS += (*M)[3].matched ? (*M)[3].str() : " ";
            if ((*M)[1].matched) {
                EXPECT_LE(std::stoi((*M)[1].str()), 15);
            }
        }
        EXPECT_EQ(CELLS, size_t(WINDOWWIDTH + 2));
        SHOWN.push_back(CHARACTERS);
    }
    // The typed text stands in the first text row, after the margin and frame.
    EXPECT_EQ(SHOWN[size_t(PADTOP + 1)].substr(size_t(PADLEFT + 1), 2), "QZ");
    SCREENBUFFERTOGGLE = -1;
}

// Peer-fed keys are bounded: only whole tokens up to the limit are queued.
TEST_F(TcpHost, KeyQueueFromPeersIsBounded) {
    PEER P(PORT);
    std::string MANY;
    for (int I = 0; I < 5000; I++) MANY += "$32";
    ASSERT_TRUE(P.Send(MANY));
    // However the message comes in pieces, the queue fills up to its limit
    // and the rest is dropped.
    ASSERT_TRUE(PollUntil([] { return KEYBUFFER.size() > PEERKEYBUFFERLIMIT - 8; })) << KEYBUFFER.size();
    for (int I = 0; I < 50; I++) {
        SUB_NETWORKHOSTUPDATE();
        usleep(1000);
    }
    EXPECT_LE(KEYBUFFER.size(), PEERKEYBUFFERLIMIT);
    // Whole tokens only: "$32" again and again.
    ASSERT_EQ(KEYBUFFER.size() % 3, 0u);
    for (size_t AT = 0; AT < KEYBUFFER.size(); AT += 3) ASSERT_EQ(KEYBUFFER.compare(AT, 3, "$32"), 0) << AT;
}

// Ten clients take the ten slots; the eleventh is not taken while they are
// all held, and is served as soon as one leaves.
TEST_F(TcpHost, TenClientsAndTheEleventhWaits) {
    std::vector<std::unique_ptr<PEER>> PEERS;
    for (int I = 0; I < 10; I++) PEERS.push_back(std::make_unique<PEER>(PORT));
    ASSERT_TRUE(PassUntil([&] { return OccupiedSlots() == 10; }));
    for (int32_t SLOT = 1; SLOT <= REMOTECLIENTS; SLOT++)
        for (int32_t OTHER = 1; OTHER < SLOT; OTHER++)
            EXPECT_NE(REMOTECLIENTHANDLE[size_t(SLOT)], REMOTECLIENTHANDLE[size_t(OTHER)]);
    EXPECT_EQ(FUNC_CLIENTINDEXFROMHANDLE(REMOTECLIENTHANDLE[4]), 4.0f);
    EXPECT_EQ(FUNC_CLIENTINDEXFROMHANDLE(0), 0.0f);
    EXPECT_EQ(FUNC_CLIENTINDEXFROMHANDLE(12345), 0.0f);

    PEER ELEVENTH(PORT);
    ASSERT_GE(ELEVENTH.FD, 0);
    ASSERT_TRUE(ELEVENTH.Send("ping"));
    EXPECT_EQ(Quiet(ELEVENTH, 50), "");
    for (auto& P : PEERS) {
        ASSERT_TRUE(P->Send("ping"));
        EXPECT_EQ(Await(*P, 5), PONGREPLY);
    }

    ASSERT_TRUE(PEERS[3]->Send("</msgx>leaving"));
    EXPECT_EQ(Await(ELEVENTH, 5), PONGREPLY);
    EXPECT_EQ(OccupiedSlots(), 10);
    EXPECT_EQ(FUNC_CLIENTINDEXFROMHANDLE(0), 0.0f);
}

// A peer that disconnects without a closing message frees its slot, and its
// connection is closed; a ping sent just before it left is still answered
// in the host's attempt (the send does not end the program).
TEST_F(TcpHost, DisconnectingPeerFreesItsSlot) {
    const int BEFORE = OpenDescriptors();
    {
        PEER P(PORT);
        ASSERT_TRUE(PassUntil([&] { return OccupiedSlots() == 1; }));
        EXPECT_EQ(OpenDescriptors(), BEFORE + 2);  // the peer and its served side
        ASSERT_TRUE(P.Send("ping"));
        shutdown(P.FD, SHUT_WR);  // done sending, still reading
        EXPECT_EQ(Await(P, 5), PONGREPLY);
        EXPECT_TRUE(PassUntil([&] { return OccupiedSlots() == 0; }));
        P.Take();
        EXPECT_TRUE(P.ENDED);
    }
    size_t SLOT = 0;
    {
        PEER P(PORT);
        SLOT = NextSlot();
        ASSERT_NE(SLOT, 0u);
        ASSERT_TRUE(P.Send("pi"));
        P.Close();
    }
    EXPECT_TRUE(PassUntil([&] { return OccupiedSlots() == 0; }));
    EXPECT_EQ(STREAMIN[SLOT], "");
    EXPECT_EQ(OpenDescriptors(), BEFORE);
    EXPECT_TRUE(HeadlessErrors().empty());
}

// The floods' time, a bound for a hang only: a pass of a thread-checked
// build on a loaded machine takes a tenth of a second, and the floods need
// hundreds of passes.
constexpr auto FLOODLIMIT = 480s;

// Floods, each closing when done: 100 MB of garbage from one peer, 100 MB
// of chat messages from another and 4 MB of keystroke messages from a
// third. The buffers and the inbox stay bounded, the editor keeps passing,
// the flooders' slots are freed once their floods are read, and a fourth
// peer's pings are answered all along.
TEST_F(TcpHost, FloodsAreBoundedAndOthersAreServed) {
    ANIMATIONMODE = 0;  // passes without the animation's redraws
    PEER GARBAGE(PORT), CHAT(PORT), KEYS(PORT), PINGER(PORT);
    ASSERT_TRUE(PassUntil([&] { return OccupiedSlots() == 4; }));
    std::atomic<bool> STOP{false};
    struct FLOODER {
        int FD;
        std::string CHUNK;
        size_t TOTAL;
        std::atomic<size_t> SENT{0};
    };
    std::string JUNK(65536, 'z');
    for (size_t I = 0; I < JUNK.size(); I += 97) JUNK[I] = char(I % 251);
    std::string MESSAGES;
    while (MESSAGES.size() < 65536) MESSAGES += "</msg>chat chat chat ";
    std::string TOKENS;
    while (TOKENS.size() < 65536) TOKENS += "$32";
    FLOODER FLOODERS[] = {{GARBAGE.FD, JUNK, 100u << 20}, {CHAT.FD, MESSAGES, 100u << 20}, {KEYS.FD, TOKENS, 4u << 20}};
    std::vector<std::thread> THREADS;
    for (FLOODER& F : FLOODERS)
        THREADS.emplace_back([&STOP, &F] {
            timeval LIMIT{0, 200000};
            setsockopt(F.FD, SOL_SOCKET, SO_SNDTIMEO, &LIMIT, sizeof LIMIT);
            const auto END = std::chrono::steady_clock::now() + FLOODLIMIT;
            while (F.SENT < F.TOTAL && !STOP && std::chrono::steady_clock::now() < END) {
                ssize_t PUT = send(F.FD, F.CHUNK.data(), std::min(F.CHUNK.size(), F.TOTAL - F.SENT), MSG_NOSIGNAL);
                if (PUT > 0)
                    F.SENT += size_t(PUT);
                else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    break;
            }
            shutdown(F.FD, SHUT_WR);
        });

    int PINGS = 0;
    std::string PINGREPLIES;
    size_t MOSTKEYS = 0, MOSTSTREAM = 0, MOSTINBOX = 0;
    const auto END = std::chrono::steady_clock::now() + FLOODLIMIT + 60s;
    for (int PASS = 0; PASS < 100000 && std::chrono::steady_clock::now() < END; PASS++) {
        // Each ping is in the host's hands before the next pass reads it:
        // two pings read together would be one text, answered once.
        if (PASS % 10 == 0 && PINGER.Send("ping")) {
            PINGS++;
            EXPECT_TRUE(PINGER.Delivered());
        }
        SUB_MAINLOOPPASS();
        MOSTKEYS = std::max(MOSTKEYS, KEYBUFFER.size());
        MOSTINBOX = std::max(MOSTINBOX, INBOX.size());
        for (int32_t SLOT = 1; SLOT <= REMOTECLIENTS; SLOT++)
            MOSTSTREAM = std::max(MOSTSTREAM, STREAMIN[size_t(SLOT)].size());
        PINGREPLIES += PINGER.Take();
        if (OccupiedSlots() == 1) break;
    }
    STOP = true;
    for (std::thread& T : THREADS) T.join();
    for (const FLOODER& F : FLOODERS) EXPECT_EQ(F.SENT.load(), F.TOTAL);
    EXPECT_EQ(OccupiedSlots(), 1);
    EXPECT_LE(MOSTKEYS, PEERKEYBUFFERLIMIT);
    EXPECT_LE(MOSTSTREAM, 6u);
    EXPECT_LE(MOSTINBOX, INBOXLIMIT);
    // Every ping was answered with one pong.
    if (PINGREPLIES.size() < size_t(PINGS) * 5) PINGREPLIES += Await(PINGER, size_t(PINGS) * 5 - PINGREPLIES.size());
    std::string ALL;
    for (int I = 0; I < PINGS; I++) ALL += PONGREPLY;
    EXPECT_EQ(PINGREPLIES, ALL);
    EXPECT_GT(PINGS, 10);
    EXPECT_TRUE(HeadlessErrors().empty());
}

// 1,000 connections opened and closed one after the other: each slot is
// freed again, no descriptor is left behind and the host still answers.
TEST_F(TcpHost, ThousandConnectionsInARow) {
    const int BEFORE = OpenDescriptors();
    for (int I = 0; I < 1000; I++) {
        PEER P(PORT);
        ASSERT_GE(P.FD, 0) << I;
        if (I % 3 == 0) {
            ASSERT_TRUE(P.Send(I % 2 ? "</ms" : "pi"));
        }
        SUB_MAINLOOPPASS();
        P.Close();
        SUB_MAINLOOPPASS();
    }
    // Connections the host's thread took while the slots were busy are
    // served (and found gone) in the passes that follow.
    // (A connection the kernel still held may be taken after that: the
    // count is looked at again once the last peer is gone.)
    EXPECT_TRUE(PassUntil([&] { return OccupiedSlots() == 0 && OpenDescriptors() == BEFORE; }));
    PEER LAST(PORT);
    ASSERT_TRUE(LAST.Send("ping"));
    EXPECT_EQ(Await(LAST, 5), PONGREPLY);
    LAST.Close();
    EXPECT_TRUE(PassUntil([&] { return OccupiedSlots() == 0 && OpenDescriptors() == BEFORE; }));
    EXPECT_TRUE(HeadlessErrors().empty());
}

// A peer that sends keys but never reads its screen replies: once its
// replies can go nowhere for a while, it counts as lost and its slot is
// freed; no pass waits for it without end, and others are served after it.
TEST_F(TcpHost, PeerThatNeverReadsCannotStallTheHost) {
    SCREENBUFFERTOGGLE = 1;
    ANIMATIONMODE = 0;
    PEER DEAF;
    DEAF.FD = socket(AF_INET, SOCK_STREAM, 0);
    int SMALL = 4096;
    setsockopt(DEAF.FD, SOL_SOCKET, SO_RCVBUF, &SMALL, sizeof SMALL);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(PORT));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(DEAF.FD, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const size_t SDEAF = NextSlot();
    PEER OTHER(PORT);
    ASSERT_NE(NextSlot(), 0u);
    ASSERT_NE(SDEAF, 0u);

    bool FREED = false;
    const auto END = std::chrono::steady_clock::now() + 480s;  // for a hang only
    for (int PASS = 0; PASS < 20000 && !FREED && std::chrono::steady_clock::now() < END; PASS++) {
        DEAF.Send("$0");
        SUB_MAINLOOPPASS();
        FREED = REMOTECLIENTHANDLE[SDEAF] == 0;
    }
    EXPECT_TRUE(FREED);
    ASSERT_TRUE(OTHER.Send("ping"));
    EXPECT_EQ(Await(OTHER, 5), PONGREPLY);
    SCREENBUFFERTOGGLE = -1;
}

// A connection that speaks HTTP (a browser sent to the port by a web page)
// is closed at once and nothing it sent is typed, whether its keys come
// with the request or after it, and whether a "Host:" line comes first or
// later.
TEST_F(TcpHost, HttpRequestsTypeNothingAndAreClosed) {
    const std::vector<std::vector<std::string>> PIECES = {
        {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n$104$105"},
        {"POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 8\r\n\r\n", "$104$105"},
        {"PO", "ST / HTTP/1.1\r\n", "$104$105"},
        {"PUT /x HTTP/1.1\r\n", "$104"},
        {"OPTIONS * HTTP/1.1\r\n"},
        {"$104\r\nhost: example.org\r\n", "$105"},
        {"$104\r\n", "Host: example.org\r\n", "$105"},
        {"$104\r\nHo", "st: example.org\r\n", "$105"},
        // No browser sends these, but the filter does not rely on that.
        {"get / HTTP/1.1\r\n\r\n$104$105"},
        {"GET\t/ HTTP/1.1\r\n$104$105"},
        {"\r\n  GET / HTTP/1.1\r\n$104$105"},
        {"\r\n", "\n\tpost / HTTP/1.1\r\n", "$104$105"},
        {"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n$104$105"},
        {"$104\r\nHost :x\r\n$105"},
        {"$104\r\nHOST\t \t", ": x\r\n$105"},
        {"$104\nhost", "   ", ":", "$105"},
    };
    for (const std::vector<std::string>& REQUEST : PIECES) {
        SCOPED_TRACE(REQUEST[0]);
        SetText("x ");
        PEER P(PORT);
        ASSERT_TRUE(PassUntil([&] { return OccupiedSlots() == 1; }));
        for (const std::string& PIECE : REQUEST) {
            if (!P.Send(PIECE)) break;
            Quiet(P);
        }
        ASSERT_TRUE(PassUntil([&] {
            P.Take();
            return OccupiedSlots() == 0 && P.ENDED;
        }));
        // At most the keys that came before a late "Host:" line.
        EXPECT_TRUE(ChainText() == "x " || ChainText() == "xh ") << ChainText();
        if (REQUEST[0][0] != '$') {
            EXPECT_EQ(ChainText(), "x ");
        }
        EXPECT_EQ(KEYBUFFER, "");
    }
    // A plain peer is still served.
    PEER Q(PORT);
    ASSERT_TRUE(Q.Send("ping"));
    EXPECT_EQ(Await(Q, 5), PONGREPLY);
}

// Another user's peer that sends keys and is gone within milliseconds,
// while the editor is busy (no pass runs): its socket then lingers in the
// kernel with the kernel's own user id, which is root's. The host checked
// the peer when it came, while its socket was open, and types nothing,
// over IPv4 and IPv6. A peer of the same user that stays is served.
TEST_F(TcpHost, AnotherUsersPeerThatIsGoneBeforeThePollTypesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root to start";
    const std::string BEFORE = ChainText();
    for (bool SIX : {false, true}) {
        SCOPED_TRACE(SIX ? "IPv6" : "IPv4");
        INBOX.clear();
        const int USED = loopback::QuickOtherUserPeer(PORT, "$104$105$13$106", SIX);
        if (USED == 0 && SIX) continue;  // no IPv6 loopback here
        ASSERT_NE(USED, 0);
        // Busy until the peer's socket belongs to no process any more.
        const auto END = std::chrono::steady_clock::now() + 60s;
        while (loopback::SocketHeld(USED, PORT) && std::chrono::steady_clock::now() < END) usleep(1000);
        ASSERT_FALSE(loopback::SocketHeld(USED, PORT));
        ASSERT_TRUE(PassUntil([] { return INBOX.find("Connection refused: ") == 0; })) << INBOX;
        // Seen open (another user's) or already closed: refused either way.
        EXPECT_NE(INBOX.find(" port " + std::to_string(USED) + ", user "), std::string::npos) << INBOX;
        for (int PASS = 0; PASS < 20; PASS++) SUB_MAINLOOPPASS();
        EXPECT_EQ(ChainText(), BEFORE);
        EXPECT_EQ(KEYBUFFER, "");
        EXPECT_EQ(OccupiedSlots(), 0);
    }
    PEER MINE(PORT);
    ASSERT_TRUE(MINE.Send("$104"));
    ASSERT_TRUE(PassUntil([&] { return ChainText() != BEFORE; }));
    EXPECT_EQ(ChainText(), BEFORE.substr(0, BEFORE.size() - 1) + "h ");
}

// A host on loopback notes another user's connection in the inbox and
// serves it nothing; its status says nothing of others. A host opened wider
// says that anyone who can reach it can type into the editor.
TEST_F(TcpHost, OtherUsersAreRefusedAndWideHostsWarned) {
    EXPECT_EQ(STATUSMESSAGE.find("anyone"), std::string::npos);
    const std::string BEFORE = ChainText();
    if (geteuid() == 0) {
        const pid_t OTHER = loopback::OtherUserPeer(PORT, "$104$105");
        // Polled without moving the clock: passes would move it a minute
        // on in a fraction of a second, while the peer may take longer to
        // come on a busy machine.
        const bool NOTED = PollUntil([] { return INBOX.find("Connection refused: 127.0.0.1 port ") == 0; });
        loopback::EndPeer(OTHER);
        EXPECT_TRUE(NOTED) << INBOX;
        EXPECT_NE(INBOX.find(", user 65534 (at 12:00:00)\r"), std::string::npos) << INBOX;
        EXPECT_EQ(ChainText(), BEFORE);
    }
    const int WIDE = FreePort();
    Command("_openhost TCP/IP:" + std::to_string(WIDE) + ":*");
    EXPECT_NE(STATUSMESSAGE.find(" on 0.0.0.0"), std::string::npos) << STATUSMESSAGE;
    EXPECT_TRUE(STATUSMESSAGE.ends_with("; anyone who can reach it can type into this editor")) << STATUSMESSAGE;
}

}  // namespace
