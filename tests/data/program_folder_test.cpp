// The assembled program folder: data files, help files, the dictionary's
// line format and contents, the background picture and the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

// VORN_PROGRAM_DIR is a macro not defined in this file and must expand to the path of the
// assembled folder.
const fs::path kFolder = VORN_PROGRAM_DIR;

// Each name is expected as doc/NAME.txt, and each of those files must begin with the name itself.
const char* const kHelpFiles[] = {"KEYSTROKES", "ASCII", "PROMPTS", "COMMANDS", "HYBRID", "BATCH", "TCPIP", "VNRTERM"};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// callers check for.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lowers only ASCII A to Z, so bytes above 127, such as code page 437 letters in the dictionary,
// stay as they are whatever the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

TEST(ProgramFolder, HoldsDataHelpAndSaveFolder) {
    for (const char* file : {"font/Courier-Bold.ttf", "background/mandel-b-75.png", "dict/english.txt", "README.txt"})
        EXPECT_TRUE(fs::is_regular_file(kFolder / file)) << file;
    for (const char* name : kHelpFiles)
        EXPECT_TRUE(fs::is_regular_file(kFolder / "doc" / (std::string(name) + ".txt"))) << name;
    EXPECT_TRUE(fs::is_directory(kFolder / "save"));
    EXPECT_TRUE(fs::is_directory(kFolder / "bin"));
}

// Compares byte for byte with the system's FreeMonoBold. The ASSERT makes a missing system font
// fail instead of letting two empty strings compare equal, and EXPECT_TRUE keeps a mismatch from
// printing both files.
TEST(ProgramFolder, FontIsFreeMonoBold) {
    const std::string copy = read_file(kFolder / "font/Courier-Bold.ttf");
    const std::string original = read_file("/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf");
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(copy == original);
}

TEST(ProgramFolder, BackgroundIsDarkBlueAndThreeQuartersOpaque) {
    int w = 0, h = 0, channels = 0;
    const std::string path = (kFolder / "background/mandel-b-75.png").string();
    // Asking for 4 components makes stbi_load return RGBA pixels whatever the file holds; channels
    // still reports the file's own count, so the check below shows that the file itself carries
    // alpha.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 1152);
    EXPECT_EQ(h, 782);
    EXPECT_EQ(channels, 4);
    double sum_r = 0, sum_g = 0, sum_b = 0;
    int brightest = 0;
    bool alpha_constant = true;
    // Width times height is taken in size_t: 1152 * 782 = 900864 pixels, and the loop steps 4
    // bytes per pixel.
    const std::size_t count = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * 4;
        sum_r += p[0];
        sum_g += p[1];
        sum_b += p[2];
        brightest = std::max({brightest, int(p[0]), int(p[1]), int(p[2])});
        // 191 is 75 % of 255 (191.25) rounded down; one pixel with another alpha makes the flag
        // false for good.
        alpha_constant = alpha_constant && p[3] == 191;
    }
    stbi_image_free(pixels);
    EXPECT_TRUE(alpha_constant) << "alpha 191 (75 %) everywhere";
    // Dark on the whole, blue the dominant hue, with bright detail somewhere.
    EXPECT_LT(sum_b / count, 80.0);
    EXPECT_GT(sum_b, sum_g);
    EXPECT_GT(sum_g, sum_r);
    EXPECT_GT(brightest, 120);
}

// One dictionary entry, taken apart the way the editor reads a line.
struct Entry {
    std::string word, type, definition;
};

class Dictionary : public ::testing::Test {
protected:
    // Runs once for the suite. A trailing CR is cut so that CRLF and LF files give the same lines,
    // and every line is kept, empty ones included.
    static void SetUpTestSuite() {
        std::ifstream in(kFolder / "dict/english.txt", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_->push_back(line);
        }
    }
    static void TearDownTestSuite() { lines_->clear(); }

    // Splits a line at the first two separators (double quote, comma, double
    // quote); false when it does not have the three quoted fields.
    static bool split(const std::string& line, Entry& e) {
        const std::string sep = "\",\"";
        // 8 is the shortest possible line, "","","" with all three fields empty: two outer quotes
        // plus two three-character separators.
        if (line.size() < 8 || line.front() != '"' || line.back() != '"') return false;
        std::size_t j1 = line.find(sep);
        if (j1 == std::string::npos) return false;
        std::size_t j2 = line.find(sep, j1 + 3);
        if (j2 == std::string::npos) return false;
        // Example: "a","n.","x" has 12 bytes with j1 = 2 and j2 = 7, so the word is substr(1, 1) =
        // a, the type substr(5, 2) = n. and the definition substr(10, 12 - 7 - 4 = 1) = x, leaving
        // out the last quote.
        e.word = line.substr(1, j1 - 1);
        e.type = line.substr(j1 + 3, j2 - j1 - 3);
        e.definition = line.substr(j2 + 3, line.size() - j2 - 4);
        return true;
    }

    // Groups the entries under their lower-cased word, so "Cat" and "cat" share a key. Lines that
    // do not split are skipped, and each group keeps the order of the file.
    static std::map<std::string, std::vector<Entry>> by_word() {
        std::map<std::string, std::vector<Entry>> out;
        for (const std::string& line : *lines_) {
            Entry e;
            if (split(line, e)) out[lower(e.word)].push_back(e);
        }
        return out;
    }

    // A single vector allocated once for the suite, filled by SetUpTestSuite and emptied by
    // TearDownTestSuite.
    static inline std::vector<std::string>* lines_ = new std::vector<std::string>;
};

TEST_F(Dictionary, EveryLineHasThreeQuotedFields) {
    // The dictionary is expected to hold more than 100000 lines.
    ASSERT_GT(lines_->size(), 100000u);
    const std::set<std::string> types = {"n.",    "v.",    "adj.",    "adv.", "prep.",
                                         "conj.", "pron.", "interj.", "art.", "word"};
    std::string previous;
    std::size_t bad = 0;
    for (const std::string& line : *lines_) {
        Entry e;
        // Six quotes in all means that no field holds a quote of its own, so the split at the
        // first two separators is the right one. Everything after the word must be printable ASCII
        // 32 to 126. Inside the word, only control bytes below 32 fail, so code page 437 letters
        // above 127 pass whether char is signed or not.
        bool ok =
            split(line, e) && !e.word.empty() && types.count(e.type) && !e.definition.empty() &&
            std::count(line.begin(), line.end(), '"') == 6 && e.word.front() != ' ' && e.word.back() != ' ' &&
            e.word.find(' ') == std::string::npos &&
            std::all_of(line.begin() + 1 + e.word.size(), line.end(), [](char c) { return c >= 32 && c <= 126; }) &&
            std::all_of(e.word.begin(), e.word.end(), [](char c) { return c < 0 || c >= 32; });
        // Sorted by the word in lower case.
        ok = ok && lower(e.word) >= previous;
        // Every bad line is counted, but only the first five are printed, so that a broken file
        // does not flood the output.
        if (!ok && ++bad <= 5) ADD_FAILURE() << "bad line: " << line.substr(0, 120);
        // previous moves on even after a bad line, so one out-of-order line is reported by itself
        // and does not fail the lines after it.
        previous = lower(e.word);
    }
    EXPECT_EQ(bad, 0u);
}

TEST_F(Dictionary, CommonWordsAndInflectionsHaveDefinitions) {
    const auto words = by_word();
    struct Case {
        const char* word;
        const char* type;
        const char* mentions;  // the base form, or a word of the definition
    };
    const Case cases[] = {
        {"cat", "n.", "feline"},
        {"cats", "n.", "plural of cat"},
        {"running", "v.", "present participle of run"},
        {"went", "v.", "form of go"},
        {"children", "n.", "plural of child"},
        {"mice", "n.", "plural of mouse"},
        {"better", "adj.", "good"},
        {"better", "adv.", "well"},
        {"walked", "v.", "past form of walk"},
        {"happier", "adj.", "comparative of happy"},
        {"runs", "v.", "third person singular of run"},
        // Words that WordNet lacks, from GCIDE or the word list alone.
        {"the", "art.", "before nouns"},
        {"of", "prep.", "from"},
        {"and", "conj.", "connection"},
        {"she", "pron.", "female"},
        {"doesn", "word", "doesn't"},
    };
    for (const Case& c : cases) {
        // The keys are lower case, so the case words are written in lower case.
        auto it = words.find(c.word);
        ASSERT_NE(it, words.end()) << c.word;
        bool found = false;
        for (const Entry& e : it->second)
            found = found || (e.type == c.type && e.definition.find(c.mentions) != std::string::npos);
        EXPECT_TRUE(found) << c.word << " (" << c.type << ") should mention \"" << c.mentions << "\"";
    }
    // Possessives and collocations are not entries.
    EXPECT_EQ(words.count("cat's"), 0u);
    EXPECT_EQ(words.count("ice cream"), 0u);
    // Letters outside ASCII are written in code page 437 ("o" with an acute
    // accent is 162 there).
    EXPECT_EQ(words.count("asunci\xA2n"), 1u);
}

// Every word of the word list is an entry, as the typo print splits it (at
// its delimiters, so "don't" gives "don" and "t").
TEST_F(Dictionary, HoldsEveryWordOfTheWordList) {
    const auto words = by_word();
    // The system word list must be installed; without it the test stops here.
    std::ifstream in("/usr/share/dict/american-english");
    ASSERT_TRUE(in.good());
    const std::string delimiters = " !@#$%^&*()-_=+[{]}\\|;:',<.>/?\"";
    std::size_t checked = 0, missing = 0;
    for (std::string line; std::getline(in, line);) {
        // Lines with any byte above 127 are skipped, because the dictionary writes such letters in
        // code page 437.
        if (std::any_of(line.begin(), line.end(), [](char c) { return c < 0; })) continue;  // not ASCII
        // Splits at every delimiter: "don't" gives "don" at j = 3, then i = 4 gives "t". Empty
        // pieces between two delimiters are not looked up but still count as checked.
        for (std::size_t i = 0; i < line.size();) {
            std::size_t j = line.find_first_of(delimiters, i);
            if (j == std::string::npos) j = line.size();
            if (j > i && !words.count(lower(line.substr(i, j - i))) && ++missing <= 5)
                ADD_FAILURE() << "missing: " << line.substr(i, j - i) << " (of " << line << ")";
            ++checked;
            i = j + 1;
        }
    }
    EXPECT_GT(checked, 100000u);
    EXPECT_EQ(missing, 0u);
}

TEST(HelpFiles, ArePlainTextWithTitles) {
    const std::string readme = read_file(kFolder / "README.txt");
    EXPECT_NE(readme.find("Vorn"), std::string::npos);
    EXPECT_NE(readme.find("F1"), std::string::npos);
    for (const char* name : kHelpFiles) {
        const std::string text = read_file(kFolder / "doc" / (std::string(name) + ".txt"));
        // rfind(name, 0) looks for a match only at position 0, so this checks that the file starts
        // with the name.
        EXPECT_EQ(text.rfind(name, 0), 0u) << name << ".txt begins with its title";
        // Must come before text.back(), which cannot be called on an empty string.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << name;
        // Taking unsigned bytes lets bytes above 127 pass; only control bytes other than LF and CR
        // are reported.
        for (unsigned char c : text)
            if (c < 32 && c != '\n' && c != '\r') ADD_FAILURE() << name << ": control byte " << int(c);
    }
}

TEST(HelpFiles, AsciiTableListsEveryCode) {
    const std::string text = read_file(kFolder / "doc/ASCII.txt");
    // Each character from 33 to 254 but 127 stands after its code: "65 A".
    for (int c = 33; c <= 254; ++c) {
        // DEL and the codes below 33 have no visible glyph and are checked by name below.
        if (c == 127) continue;
        std::string entry = std::to_string(c) + " " + std::string(1, static_cast<char>(c));
        std::size_t at = text.find(entry);
        bool found = false;
        while (at != std::string::npos && !found) {
            // A match counts only at the start of the text or after a space or newline, so "165 A"
            // does not satisfy the entry "65 A"; otherwise the search goes on from the next
            // position.
            found = (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n');
            at = text.find(entry, at + 1);
        }
        EXPECT_TRUE(found) << "code " << c;
    }
    for (const char* name : {"0 NUL", "13 CR", "27 ESC", "31 US", "127 DEL"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
