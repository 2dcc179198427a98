// Files dropped on the window through XDND, sent by tools/xdndsource under
// a private Xvfb.
#include "desktop_harness.h"

namespace {

using desk::Child;
using desk::Escaped;
using desk::FileUri;
using desk::RUN;
using desk::Shell;

class Drop : public desk::DesktopTest {
protected:
    void SetUp() override {
        desk::DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartProbe(probe, window);
        MakeFolder("drop", dir);
    }

    // Runs the drag source with options and URIs against the window.
    RUN Source(const std::string& options, const std::vector<std::string>& uris) {
        std::string command = desk::XDNDSOURCE + " " + options + " drop " + window;
        for (const std::string& u : uris) command += " \"" + u + "\"";
        return Shell(command);
    }

    // The files of the next drop the probe reports after line `from`.
    std::vector<std::string> DroppedFiles(size_t from, double seconds = desk::PATIENCE) {
        long at = probe.WaitForPrefix("drop ", from, seconds);
        if (at < 0) return {};
        size_t count = std::stoul(probe.Lines()[size_t(at)].substr(5));
        std::vector<std::string> files;
        for (size_t i = 1; i <= count; i++) {
            if (probe.WaitForPrefix("file ", size_t(at) + i) != long(at) + long(i)) break;
            files.push_back(probe.Lines()[size_t(at) + i].substr(5));
        }
        return files;
    }

    Child probe;
    std::string window, dir;
};

TEST_F(Drop, FilesArriveWithTheirPaths) {
    std::string first = dir + "/notes #1 (draft) 50%.txt", second = dir + "/caf\xC3\xA9.txt";
    desk::WriteFile(first, "x\n");
    desk::WriteFile(second, "y\n");
    size_t mark = probe.Lines().size();
    RUN r = Source("", {FileUri(first), "http://example.com/page.html", FileUri(second)});
    EXPECT_EQ(r.STATUS, 0) << r.OUT;
    EXPECT_EQ(r.OUT, "status accept=1 action=XdndActionCopy\nfinished accepted=1 action=XdndActionCopy\n");
    // Only the local files, in order; the web address is skipped.
    EXPECT_EQ(DroppedFiles(mark), std::vector<std::string>({Escaped(first), Escaped(second)}));
}

TEST_F(Drop, SourcesOfOtherVersionsAndLongTypeLists) {
    std::string file = dir + "/a.txt";
    desk::WriteFile(file, "a\n");
    for (const char* options : {"--type-list", "--version 3", "--version 4 --type-list"}) {
        SCOPED_TRACE(options);
        size_t mark = probe.Lines().size();
        RUN r = Source(options, {FileUri(file)});
        EXPECT_EQ(r.STATUS, 0) << r.OUT;
        EXPECT_EQ(DroppedFiles(mark), std::vector<std::string>({Escaped(file)}));
    }
}

TEST_F(Drop, RefusedDropsReportNothing) {
    std::string file = dir + "/a.txt";
    desk::WriteFile(file, "a\n");
    size_t mark = probe.Lines().size();
    // No file list offered: refused while dragging.
    RUN r = Source("--type text/plain", {FileUri(file)});
    EXPECT_EQ(r.STATUS, 1);
    EXPECT_EQ(r.OUT, "status accept=0 action=None\n");
    // The source refuses to hand the list over, or it holds no local file:
    // finished, not accepted.
    r = Source("--answer refuse", {FileUri(file)});
    EXPECT_EQ(r.OUT, "status accept=1 action=XdndActionCopy\nfinished accepted=0 action=None\n");
    r = Source("", {"http://example.com/a.txt", "file://elsewhere/a.txt"});
    EXPECT_EQ(r.OUT, "status accept=1 action=XdndActionCopy\nfinished accepted=0 action=None\n");
    EXPECT_LT(probe.WaitForPrefix("drop ", mark, 0.5), 0);
    // The window still takes the next drop.
    r = Source("", {FileUri(file)});
    EXPECT_EQ(DroppedFiles(mark), std::vector<std::string>({Escaped(file)}));
}

TEST_F(Drop, ASourceThatNeverAnswersDoesNotHang) {
    std::string file = dir + "/a.txt";
    desk::WriteFile(file, "a\n");
    size_t mark = probe.Lines().size();
    Child source;
    ASSERT_TRUE(source.Start({desk::XDNDSOURCE, "--answer", "silent", "drop", window, FileUri(file)}));
    ASSERT_GE(source.WaitForPrefix("status accept=1", 0), 0);
    // Meanwhile the program goes on.
    probe.Send("focus");
    EXPECT_GE(probe.WaitForPrefix("focus ", mark), 0);
    // It gives the drop up and tells the source so.
    EXPECT_GE(source.WaitForLine("finished accepted=0 action=None", 0), 0);
    EXPECT_LT(probe.WaitForPrefix("drop ", mark, 0.1), 0);
}

TEST_F(Drop, GarbageMessagesAreIgnored) {
    std::string file = dir + "/a.txt";
    desk::WriteFile(file, "a\n");
    size_t mark = probe.Lines().size();
    Shell(desk::XDNDSOURCE + " garbage " + window);
    RUN r = Source("", {FileUri(file)});
    EXPECT_EQ(r.STATUS, 0) << r.OUT;
    EXPECT_EQ(DroppedFiles(mark), std::vector<std::string>({Escaped(file)}));
    EXPECT_TRUE(probe.Running());
    EXPECT_EQ(probe.Errors(), "");
}

}  // namespace
