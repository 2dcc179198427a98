// Every gesture counts once, in the real program under a private Xvfb with
// real X input: quick clicks (a press and its release back to back) each
// move cursor 1, Enter in the find strip walks from place to place and goes
// on from the top, and the notes of one start are all on the status bar.
#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "tests/program/program_fixture.h"

namespace {

// Lines of 60 letters, A to R.
std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 18; i++) lines.push_back(std::string(60, char('A' + i)));
    return lines;
}

TEST_F(Program, AHundredQuickClicksEachLand) {
    std::string file;
    for (const std::string& line : Lines()) file += line + "\n";
    desk::WriteFile((dir / "work/lines.txt").string(), file);
    Start({"lines.txt"});
    ASSERT_EQ(ShowsSoon(Lines(), {0, 0}), "");
    const std::vector<std::string> lines = Lines();
    std::mt19937 random(45);
    CELLPOS at{0, 0};
    for (int k = 0; k < 100; k++) {
        CELLPOS next{random() % 18, random() % 60};
        if (next.ROW == at.ROW && next.COLUMN == at.COLUMN) next.COLUMN = (next.COLUMN + 1) % 60;
        at = next;
        SCOPED_TRACE("click " + std::to_string(k) + " on line " + std::to_string(at.ROW) + ", column " +
                     std::to_string(at.COLUMN));
        const int x = int(FIRSTCOLUMN + at.COLUMN) * CELLW + CELLW / 2, y = int(FIRSTROW + at.ROW) * CELLH + CELLH / 2;
        Focus(window);
        ASSERT_EQ(Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1")
                      .STATUS,
                  0);
        const std::vector<std::string> shown(lines.begin(), lines.begin() + long(at.ROW) + 1);
        ASSERT_EQ(ShowsSoon(shown, at), "");
    }
}

// Ctrl+F, a term and Enter five times walk five places; the text is
// unchanged until the strip is closed and a letter typed at the fifth. A
// term above cursor 1 is found from the top.
TEST_F(Program, EnterInTheFindStripWalksThePlaces) {
    desk::WriteFile((dir / "work/hits.txt").string(), "hit 1\nhit 2\nhit 3\nhit 4\nhit 5\nhit 6\nhit 7\n");
    Start({"hits.txt"});
    ASSERT_EQ(ShowsSoon({"hit 1", "hit 2"}), "");
    Keys("ctrl+f");
    Type("hit");
    Keys("Return Return Return Return Return");
    Keys("Escape");
    Type("Z");
    Keys("ctrl+End ctrl+f");
    Type("hit 2");
    Keys("Return Escape");
    Type("Y");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "hit 1\rYhit 2\rhit 3\rhit 4\rhit 5\rZhit 6\rhit 7\r\r\n") << name;
}

// The words of TEXT row after row, at most COLUMNS a row.
std::vector<std::string> Wrapped(const std::string& text, size_t columns) {
    std::vector<std::string> rows(1);
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!rows.back().empty() && rows.back().size() + 1 + word.size() > columns) rows.emplace_back();
        rows.back() += (rows.back().empty() ? "" : " ") + word;
    }
    return rows;
}

// A start with a recovery file, a UTF-8 file and no dictionary names all
// three on the status bar and the row below it (the start-up window is 70
// columns wide).
TEST_F(Program, EveryNoteOfAStartIsShown) {
    Start();
    Type("unsaved");
    Shell(desk::XDNDSOURCE + " close " + window);
    EXPECT_EQ(program.WaitExit(desk::PATIENCE), 0);
    const std::set<std::string> names = SavedNames();
    ASSERT_EQ(names.size(), 1u);
    program.Kill();
    fs::remove(dir / "dict");
    desk::WriteFile((dir / "work/café.txt").string(), "café – 😀\n");
    Start({"café.txt"});
    const std::string status = "Recovered text: " + *names.begin() +
                               "; UTF-8 text: 2 characters outside code page 437, shown as bytes; Dictionary not found";
    const std::vector<std::string> rows = Wrapped(status, 70);
    ASSERT_EQ(rows.size(), 2u) << status;
    const size_t widest = std::max(rows[0].size(), rows[1].size());
    const uint32_t STATUSFACE = 0x457693;  // (69, 118, 147)
    auto named = [&](const SHOT& shot) {
        if (shot.W != 576) return false;
        for (size_t r = 0; r < rows.size(); r++) {
            std::vector<std::vector<bool>> masks = GlyphMasks(rows[r]);
            const int x0 = (70 - int(widest)) * CELLW, y0 = (21 + int(r)) * CELLH;
            for (size_t i = 0; i < rows[r].size(); i++)
                for (int y = 0; y < GLYPHH; y++)
                    for (int x = 0; x < CELLW; x++)
                        if ((shot.At(x0 + int(i) * CELLW + x, y0 + y) == STATUSFACE) != masks[i][size_t(y * CELLW + x)])
                            return false;
        }
        return true;
    };
    EXPECT_TRUE(desk::ShowsSoon(window, named)) << rows[0] << " | " << rows[1];
}

}  // namespace
