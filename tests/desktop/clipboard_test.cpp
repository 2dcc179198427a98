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
        long at = probe.WaitForPrefix("clip ", mark, 20);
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
        for (int i = 0; i < 100 && XclipReads(type) != bytes; i++) usleep(50000);
    }

    std::string XclipReads(const std::string& type = "UTF8_STRING") {
        return Shell("xclip -o -selection clipboard -t " + type).OUT;
    }

    Child probe;
    std::string window, dir;
};

TEST_F(Clipboard, ProgramTextReachesOtherClients) {
    ProgramWrites("hello w\xE9rld\rline 2\ttab \xA3");
    EXPECT_EQ(XclipReads(), "hello w\xC3\xA9rld\rline 2\ttab \xC2\xA3");  // as UTF-8
    EXPECT_EQ(XclipReads("STRING"), "hello w\xE9rld\rline 2\ttab \xA3");   // as Latin-1
    std::string targets = XclipReads("TARGETS");
    for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_NE(targets.find(t), std::string::npos) << targets;
}

TEST_F(Clipboard, OtherClientsTextReachesTheProgram) {
    XclipWrites("from xclip: caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE4\xB8\xAD\r\n");
    EXPECT_EQ(ProgramReads(), Escaped("from xclip: caf\xE9 \"q\" ?\r\n"));
    // An owner that offers STRING only is asked for it next.
    XclipWrites("latin \xE9\xFF", "STRING");
    EXPECT_EQ(ProgramReads(), Escaped("latin \xE9\xFF"));
}

TEST_F(Clipboard, EveryByteRoundTripsThroughAnotherClient) {
    std::string all;
    for (int i = 1; i < 256; i++) all += char(i);
    ProgramWrites(all);
    std::string utf8 = XclipReads();
    EXPECT_EQ(utf8.size(), 127u + 2 * 128u);
    ProgramWrites("something else");
    XclipWrites(utf8);
    EXPECT_EQ(ProgramReads(), Escaped(all));
}

TEST_F(Clipboard, LargeTextsGoInChunks) {
    // Several megabytes: more than one X request holds, both ways.
    std::string big;
    for (int i = 0; big.size() < 3u << 20; i++) big += "line " + std::to_string(i) + "\r";
    ProgramWrites(big);
    EXPECT_EQ(XclipReads(), big);
    EXPECT_EQ(XclipReads("STRING"), big);
    std::string other = big + "the end";
    XclipWrites(other);
    EXPECT_EQ(ProgramReads(), Escaped(other));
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
