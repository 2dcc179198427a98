// Facade behaviour that does not depend on the backend: files, number
// texts, images, timers, the clock's text forms and the clipboard round
// trip, through platform.h only. Built once with each backend; the desktop
// build runs without a display, before any window exists.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>

#include "platform/platform.h"

namespace {

// Gives each file test its own fresh folder from mkdtemp and deletes it with rm -rf afterwards, so
// no test sees another's files.
class FacadeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, which needs a writable array and not a
        // string literal.
        char folder[] = "/tmp/vorn-facade-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override {
        // The single quotes make the shell take the whole path as one argument.
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    void WriteRaw(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string ReadRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // The empty braces make an end-of-stream iterator, so every byte is read, CR included.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Lines(bool text, const std::string& path) {
        std::vector<std::string> lines;
        // A failed open gives one marker line, so the failure shows up in the compared vector and
        // not as an empty result.
        if (!(text ? OpenTextInput(path) : OpenBinaryInput(path))) return {"(not opened)"};
        // The guard stops after 100 lines, so a reader that never reaches end of file fails the
        // comparison instead of hanging.
        for (int guard = 0; !AtEndOfFile() && guard < 100; guard++) lines.push_back(ReadTextLine());
        CloseFile();
        return lines;
    }
    std::string dir;
};

TEST_F(FacadeFiles, WrittenLinesEndWithCrLf) {
    std::string path = dir + "/out.txt";
    ASSERT_TRUE(OpenTextOutput(path));
    WriteTextLine("one");
    WriteTextLine("");
    WriteTextLine("tw\xF6");
    CloseFile();
    EXPECT_EQ(ReadRaw(path), "one\r\n\r\ntw\xF6\r\n");
}

TEST_F(FacadeFiles, TextAndBinaryLineEnds) {
    std::string path = dir + "/in.txt";
    // In text mode a lone CR, a lone LF, a CR LF and an LF CR each end exactly one line, giving
    // five lines.
    WriteRaw(path, "a\rb\nc\r\nd\n\re");
    EXPECT_EQ(Lines(true, path), std::vector<std::string>({"a", "b", "c", "d", "e"}));
    WriteRaw(path, "a\r\nb\rc\n");
    // In binary mode only LF ends a line and drops a CR just before it, so the lone CR stays
    // inside "b\rc".
    EXPECT_EQ(Lines(false, path), std::vector<std::string>({"a", "b\rc"}));
    WriteRaw(path, "x\x1Ay\n");  // byte 26 ends a text file
    EXPECT_EQ(Lines(true, path), std::vector<std::string>({"x"}));
}

TEST_F(FacadeFiles, ExistenceRemovalAndFolders) {
    std::string path = dir + "/f.txt", sub = dir + "/sub";
    EXPECT_FALSE(FileExists(path));
    WriteRaw(path, "x");
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FileExists(dir));  // a folder is not a file
    EXPECT_TRUE(RemoveFile(path));
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(DirectoryExists(sub));
    EXPECT_TRUE(MakeDirectory(sub));
    EXPECT_TRUE(DirectoryExists(sub));
}

TEST(FacadeNumbers, TextFormsBothWays) {
    // A non-negative number gets a leading space where a minus sign would go.
    EXPECT_EQ(FormatNumber(int32_t(5)), " 5");
    EXPECT_EQ(FormatNumber(int32_t(-5)), "-5");
    EXPECT_EQ(FormatNumber(int64_t(0)), " 0");
    // The zero before the point is dropped.
    EXPECT_EQ(FormatNumber(0.5), " .5");
    EXPECT_EQ(FormatNumber(-2.25), "-2.25");
    // A double prints 16 significant digits and a float 7.
    EXPECT_EQ(FormatNumber(1.0 / 3.0), " .3333333333333333");
    EXPECT_EQ(FormatNumber(1.0f / 3.0f), " .3333333");
    // Doubles use D as the exponent letter and floats use E.
    EXPECT_EQ(FormatNumber(1e16), " 1D+16");
    EXPECT_EQ(FormatNumber(1e7f), " 1E+07");
    EXPECT_EQ(ParseNumber("&HFF"), 255);
    // Spaces inside the number are skipped, and reading stops at the first other character, so the
    // text reads as 12.5e1 = 125.
    EXPECT_EQ(ParseNumber(" 1 2.5e1x"), 125);
    EXPECT_EQ(ParseNumber("-3"), -3);
    EXPECT_EQ(ParseNumber("abc"), 0);
}

// Decimal texts read as the C library's correctly rounded conversion reads
// them, with few and many digits, short and long fractions, exponents; and
// whole doubles below 10^15 are written as their integer's digits (15
// significant digits stay plain), those from 10^15 on as before.
TEST(FacadeNumbers, DecimalTextsAndWholeNumbers) {
    std::mt19937_64 rng(15);
    for (int k = 0; k < 200000; k++) {
        std::string text = k % 2 ? "-" : "";
        const int digits = 1 + int(rng() % 24);
        // The point falls at −1 through digits. The values −1 and digits are never reached by d,
        // so the text then has no point at all.
        const int point = int(rng() % (digits + 2)) - 1;
        for (int d = 0; d < digits; d++) {
            if (d == point) text += '.';
            text += char('0' + rng() % 10);
        }
        if (k % 7 == 0) text += "e" + std::to_string(int(rng() % 60) - 30);
        ASSERT_EQ(ParseNumber(text), std::strtold(text.c_str(), nullptr)) << text;
    }
    for (int k = 0; k < 100000; k++) {
        // Shifting right by 0 to 49 bits mixes small wholes with ones near 10^15.
        const int64_t whole = int64_t(rng() % 1000000000000000ull) >> (rng() % 50);
        const double value = k % 2 ? -double(whole) : double(whole);
        // A zero prints as " 0" even when odd k makes it −0.0.
        const std::string expected = whole == 0 ? " 0" : (k % 2 ? "-" : " ") + std::to_string(whole);
        ASSERT_EQ(FormatNumber(value), expected) << whole;
    }
    EXPECT_EQ(FormatNumber(999999999999999.0), " 999999999999999");
    EXPECT_EQ(FormatNumber(1e15), " 1000000000000000");
    EXPECT_EQ(FormatNumber(-0.0), " 0");
    EXPECT_EQ(FormatNumber(2.5), " 2.5");
}

TEST(FacadeImages, CreateDrawReadRelease) {
    int32_t image = CreateImage(4, 3);
    // Image handles are negative.
    ASSERT_LT(image, 0);
    EXPECT_EQ(GetImageWidth(image), 4);
    EXPECT_EQ(GetImageHeight(image), 3);
    const uint32_t* pixels = GetImagePixels(image);
    // A new image starts with all 4×3 = 12 pixels at zero.
    for (int i = 0; i < 12; i++) EXPECT_EQ(pixels[i], 0u) << i;
    SetDisplayImage(image);
    EXPECT_EQ(GetDrawTarget(), image);
    EXPECT_EQ(GetTargetWidth(), 4);
    FillBox(1, 1, 2, 2, 0xFF112233u);
    EXPECT_EQ(ReadPixel(1, 1), 0xFF112233u);
    EXPECT_EQ(ReadPixel(2, 2), 0xFF112233u);
    EXPECT_EQ(ReadPixel(0, 0), 0u);
    EXPECT_EQ(ReadPixel(3, 2), 0u);
    // A read outside the image gives 0.
    EXPECT_EQ(ReadPixel(9, 9), 0u);
    PresentFrame();  // no window is needed to hand a frame over
    ReleaseImage(image);
    EXPECT_FALSE(IsImage(image));
}

// The timer callback counts its runs here; the test resets the count first.
int ticks = 0;
void Tick() { ticks++; }

TEST(FacadeTimers, RunAtSafePointsUntilStopped) {
    ticks = 0;
    int32_t timer = CreateTimer(0.02, Tick);
    ASSERT_GT(timer, 0);
    WaitSeconds(0.1);
    EXPECT_EQ(ticks, 0);  // created stopped
    StartTimer(timer);
    WaitSeconds(0.2);
    EXPECT_GE(ticks, 1);
    // 0.2 s spans ten periods of 0.02 s; the bound leaves room for one more run.
    EXPECT_LE(ticks, 11);  // at most one run per period
    StopTimer(timer);
    int stopped = ticks;
    WaitSeconds(0.1);
    // Running due timers by hand makes any pending run happen before the check, so a stopped timer
    // is shown not to run.
    RunDueTimers();
    EXPECT_EQ(ticks, stopped);
}

TEST(FacadeClock, TextForms) {
    EXPECT_TRUE(std::regex_match(GetDateText(), std::regex("(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}")))
        << GetDateText();
    EXPECT_TRUE(std::regex_match(GetTimeText(), std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]")))
        << GetTimeText();
    double seconds = GetDaySeconds();
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 86400);
    // The clock counts whole ticks of 1/18.2 s, so seconds times 18.2 must land on an integer. For
    // example, 10 ticks are about 0.549 s, which gives back 10.
    double clockTicks = seconds * 18.2;
    EXPECT_NEAR(clockTicks, std::round(clockTicks), 1e-6);  // whole ticks of 1/18.2 s
}

TEST(FacadeClipboard, TextRoundTrips) {
    // The byte 0xE9 and the trailing CR must both come back unchanged.
    SetClipboardText("copied \xE9\r");
    EXPECT_EQ(GetClipboardText(), "copied \xE9\r");
}

}  // namespace
