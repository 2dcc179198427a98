// The system clipboard (the X CLIPBOARD selection) between the program and
// xclip under a private Xvfb.
#include "desktop_harness.h"

namespace {

using desk::Child;
using desk::Escaped;
using desk::Shell;

class Clipboard : public desk::DesktopTest {
protected:
    void SetUp() override {
        desk::DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartProbe(probe, window);
        MakeFolder("clipboard", dir);
    }

    // The program's clipboard text, as the probe reports it (escaped).
    std::string ProgramReads() {
        size_t mark = probe.Lines().size();
        probe.Send("getclip");
        long at = probe.WaitForPrefix("clip ", mark);
        return at < 0 ? "(no answer)" : probe.Lines()[size_t(at)].substr(5);
    }

    void ProgramWrites(const std::string& text) {
        size_t mark = probe.Lines().size();
        probe.Send("clip " + Escaped(text));
        ASSERT_GE(probe.WaitForLine("clipset", mark), 0);
    }

    // Another client takes the clipboard with the file's bytes.
    void XclipWrites(const std::string& bytes, const std::string& type = "UTF8_STRING") {
        std::string file = dir + "/in";
        desk::WriteFile(file, bytes);
        Shell("xclip -i -selection clipboard -t " + type + " " + file + " >/dev/null 2>&1");
        // xclip takes the selection in a child after it returns: wait until
        // a client is served the new text, so the program is not asked first.
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give && XclipReads(type) != bytes;)
            desk::Pause(0.05);
    }

    std::string XclipReads(const std::string& type = "UTF8_STRING") {
        return Shell("xclip -o -selection clipboard -t " + type).OUT;
    }

    Child probe;
    std::string window, dir;
};

TEST_F(Clipboard, ProgramTextReachesOtherClients) {
    // The characters the window shows (code page 437), with line ends as
    // LF: "é" is 130 there, "£" 156, "Θ" 233.
    ProgramWrites("hello w\x82rld\rline 2\ttab \x9C \xE9");
    EXPECT_EQ(XclipReads(), "hello w\xC3\xA9rld\nline 2\ttab \xC2\xA3 \xCE\x98");  // as UTF-8
    EXPECT_EQ(XclipReads("STRING"), "hello w\xE9rld\nline 2\ttab \xA3 ?");         // as Latin-1
    std::string targets = XclipReads("TARGETS");
    for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_NE(targets.find(t), std::string::npos) << targets;
}

TEST_F(Clipboard, OtherClientsTextReachesTheProgram) {
    XclipWrites("from xclip: caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE4\xB8\xAD \xE2\x94\x82\r\nnext\nlast");
    EXPECT_EQ(ProgramReads(), Escaped("from xclip: caf\x82 \"q\" ? \xB3\rnext\rlast"));
    // An owner that offers STRING (Latin-1) only is asked for it next.
    XclipWrites("latin \xE9\xFF", "STRING");
    EXPECT_EQ(ProgramReads(), Escaped("latin \x82\x98"));
}

// Every code from 32 to 255 and the line end go out as the characters the
// window shows and come back as they were.
TEST_F(Clipboard, EveryCodeRoundTripsThroughAnotherClient) {
    std::string all = "\r";
    for (int i = 32; i < 256; i++) all += char(i);
    all += "\r";
    ProgramWrites(all);
    std::string utf8 = XclipReads();
    EXPECT_EQ(utf8.substr(0, 2), "\n ");
    EXPECT_EQ(utf8.back(), '\n');
    EXPECT_EQ(utf8.find('\r'), std::string::npos);
    EXPECT_NE(utf8.find("\xE2\x8C\x82\xC3\x87\xC3\xBC"), std::string::npos);  // 127 to 129: ⌂ Ç ü
    ProgramWrites("something else");
    XclipWrites(utf8);
    EXPECT_EQ(ProgramReads(), Escaped(all));
}

TEST_F(Clipboard, LargeTextsGoInChunks) {
    // Several megabytes: more than one X request holds, both ways.
    std::string big, shared;
    for (int i = 0; big.size() < 3u << 20; i++) {
        big += "line " + std::to_string(i) + "\r";
        shared += "line " + std::to_string(i) + "\n";
    }
    ProgramWrites(big);
    EXPECT_EQ(XclipReads(), shared);
    EXPECT_EQ(XclipReads("STRING"), shared);
    XclipWrites(shared + "the end");
    EXPECT_EQ(ProgramReads(), Escaped(big + "the end"));
}

TEST_F(Clipboard, OwnershipPassesBetweenClients) {
    ProgramWrites("mine");
    EXPECT_EQ(ProgramReads(), "mine");
    XclipWrites("theirs");
    EXPECT_EQ(ProgramReads(), "theirs");  // not the text it gave up
    ProgramWrites("mine again");
    EXPECT_EQ(XclipReads(), "mine again");
}

TEST_F(Clipboard, AnOwnerThatNeverAnswersGivesEmptyTextSoon) {
    Child holder;
    ASSERT_TRUE(holder.Start({desk::XDNDSOURCE, "hold-clipboard", "30"}));
    ASSERT_GE(holder.WaitForLine("holding", 0), 0);
    // The holder stays for 30 s; the program gives up on it long before
    // (ProgramReads waits 20 s for the probe's answer).
    EXPECT_EQ(ProgramReads(), "");
    // The program still works and can take the clipboard back.
    ProgramWrites("back");
    EXPECT_EQ(XclipReads(), "back");
}

}  // namespace
