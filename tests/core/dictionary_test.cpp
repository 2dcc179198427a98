// The string hash and the dictionary: load, collisions, look-up.
#include "core/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "platform/headless.h"
#include "platform/platform.h"

using corefixture::TEMPFOLDER;

namespace {

const int32_t TABS = 65521;
const int32_t DICT = 1048583;

// Values worked out by hand (h = (h * 31 + code) MOD p, character by
// character) and checked with a separate script.
TEST(HashString, HandComputedValues) {
    struct CASE {
        std::string TEXT;
        int32_t P;
        uint64_t EXPECTED;
    };
    const CASE CASES[] = {
        {"", TABS, 1},                    // empty text
        {std::string(1, '\0'), TABS, 1},  // running value 0
        {"a", TABS, 97},
        {"ab", TABS, 97 * 31 + 98},  // 3105
        {"abc", TABS, 30833},        // 96354 MOD 65521
        {"abc", DICT, 96354},
        {"hello", TABS, 29049},
        {"hello", DICT, 595520},
        {"Vorn editor", TABS, 60370},
        {"\xff", DICT, 255},     // characters count as 0..255
        {"D\x05\x12", TABS, 1},  // 68 -> 2113 -> 65521 = 0
        {"aaaaa", DICT, 292281},
        {"begei", DICT, 292281},  // a collision with "aaaaa"
    };
    for (const CASE& C : CASES) EXPECT_EQ(FUNC_HASHSTRING(C.TEXT, C.P), C.EXPECTED) << "text " << C.TEXT;
}

// Running values 1 to 9 take one further step; the result must still lie
// from 1 to p - 1 and be the same on every call.
TEST(HashString, SmallValuesStayInRangeAndStable) {
    for (int32_t P : {2, 3, 10, 11, 19, TABS, DICT}) {
        for (int CODE = 0; CODE < 256; CODE++) {
            const std::string TEXT(1, char(CODE));
            const uint64_t H = FUNC_HASHSTRING(TEXT, P);
            EXPECT_GE(H, 1u);
            EXPECT_LE(H, uint64_t(P - 1)) << "code " << CODE << " p " << P;
            EXPECT_EQ(H, FUNC_HASHSTRING(TEXT, P));
        }
    }
}

// Small moduli let the hash reduce its running value only now and then;
// the result must be that of the step-by-step rule in 32-bit arithmetic,
// on texts of every length and all byte values, around the moduli where
// the shortcut stops.
TEST(HashString, SameAsTheStepByStepRule) {
    std::mt19937 G(43);
    for (int32_t P : {2, 97, TABS, DICT, (1 << 26) - 5, (1 << 26) + 15, 2147483647}) {
        for (int ROUND = 0; ROUND < 300; ++ROUND) {
            std::string TEXT(G() % 40, ' ');
            for (char& C : TEXT) C = char(G() % 256);
            uint32_t H = 0;
            for (unsigned char C : TEXT) H = (H * 31u + C) % uint32_t(P);
            if (H >= 1 && H <= 9) H = (H + 9) % uint32_t(P);
            if (H == 0) H = 1;
            ASSERT_EQ(FUNC_HASHSTRING(TEXT, P), H) << "p " << P << " length " << TEXT.size();
        }
    }
}

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HASHPRIMEDICT = DICT;
        SUB_DICTIONARYCLEAR();
    }
    TEMPFOLDER FOLDER;
};

const std::string ENTRIES =
    "\"apple\",\"n.\",\"A fruit.\"\n"
    "\"Apple\",\"n.\",\"A maker of computers.\"\n"
    "\"  pear \",\"n.\",\"A fruit with \"quotes\", commas.\"\n"
    "\"aaaaa\",\"interj.\",\"A long a.\"\n"
    "\"begei\",\"n.\",\"Shares a slot with aaaaa.\"\n";

TEST_F(DictionaryTest, LoadsEntriesAndLooksThemUp) {
    SUB_DICTIONARYLOAD(FOLDER.Write("english.txt", ENTRIES));
    // Two senses of one word: the second is appended with its word as written.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("apple"), "apple\r(n.)A fruit.; [Apple] (n.)A maker of computers.\r");
    // Any letter case finds the entry of the lower-case form.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("APPLE"), FUNC_DICTIONARYLOOKUP("apple"));
    // The word is trimmed; the definition runs to the closing quote and may
    // hold quotes and commas.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("pear"), "pear\r(n.)A fruit with \"quotes\", commas.\r");
    // Colliding words share the first one's slot.
    const std::string SHARED = "aaaaa\r(interj.)A long a.; [begei] (n.)Shares a slot with aaaaa.\r";
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("aaaaa"), SHARED);
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("begei"), SHARED);
    // A word that is not there: a free slot.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("quince"), "\r\r");
    // The query is not trimmed.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP(" pear"), "\r\r");
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(DictionaryTest, CrLfFileGivesTheSameEntries) {
    std::string CRLF;
    for (char C : ENTRIES) CRLF += C == '\n' ? std::string("\r\n") : std::string(1, C);
    SUB_DICTIONARYLOAD(FOLDER.Write("crlf.txt", CRLF));
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("pear"), "pear\r(n.)A fruit with \"quotes\", commas.\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("apple"), "apple\r(n.)A fruit.; [Apple] (n.)A maker of computers.\r");
}

TEST_F(DictionaryTest, LoadingAddsToWhatIsThere) {
    SUB_DICTIONARYLOAD(FOLDER.Write("one.txt", "\"fig\",\"n.\",\"First.\"\n"));
    SUB_DICTIONARYLOAD(FOLDER.Write("two.txt", "\"fig\",\"v.\",\"Second.\"\n"));
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("fig"), "fig\r(n.)First.; [fig] (v.)Second.\r");
}

// A load left for later is made at the first question or change, before
// it, so that every way gives what loading at once gives; a clear drops it.
TEST_F(DictionaryTest, ALoadLeftForLaterIsMadeBeforeTheFirstUse) {
    const std::string FILE = FOLDER.Write("english.txt", ENTRIES);
    const uint64_t APPLE = FUNC_HASHSTRING("apple", DICT);
    SUB_DICTIONARYLOADLATER(FILE);
    EXPECT_TRUE(FUNC_DICTIONARYKNOWS(APPLE));
    SUB_DICTIONARYCLEAR();
    SUB_DICTIONARYLOADLATER(FILE);
    SUB_DICTIONARYADDLINE("\"apple\",\"adj.\",\"Added after.\"");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("apple"),
              "apple\r(n.)A fruit.; [Apple] (n.)A maker of computers.; [apple] (adj.)Added after.\r");
    SUB_DICTIONARYCLEAR();
    SUB_DICTIONARYLOADLATER(FILE);
    SUB_DICTIONARYLOAD(FOLDER.Write("two.txt", "\"fig\",\"v.\",\"Second.\"\n"));
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("pear"), "pear\r(n.)A fruit with \"quotes\", commas.\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("fig"), "fig\r(v.)Second.\r");
    SUB_DICTIONARYLOADLATER(FILE);
    SUB_DICTIONARYCLEAR();
    EXPECT_FALSE(FUNC_DICTIONARYKNOWS(APPLE));
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("apple"), "\r\r");
}

// The loaded file's lines are read from it at look-up: removing the file
// changes nothing, and a file cut short afterwards gives what is left of
// its lines and never more.
TEST_F(DictionaryTest, LooksUpFromTheLoadedFileAsItStands) {
    const std::string NAME = FOLDER.Write("english.txt", ENTRIES);
    SUB_DICTIONARYLOAD(NAME);
    SUB_DICTIONARYADDLINE("\"quince\",\"n.\",\"Taken alone.\"");
    std::filesystem::remove(NAME);
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("pear"), "pear\r(n.)A fruit with \"quotes\", commas.\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("quince"), "quince\r(n.)Taken alone.\r");

    SUB_DICTIONARYCLEAR();
    const std::string CUT = FOLDER.Write("cut.txt", ENTRIES);
    SUB_DICTIONARYLOAD(CUT);
    std::filesystem::resize_file(CUT, ENTRIES.find('\n') + 1);
    // The first line is whole; the lines past the cut read as empty lines
    // (no word, no type, no definition) in the slots they took.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("apple"), "apple\r(n.)A fruit.; [] ()\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("aaaaa"), "\r(); [] ()\r");
    EXPECT_TRUE(FUNC_DICTIONARYKNOWS(FUNC_HASHSTRING("aaaaa", DICT)));
    EXPECT_TRUE(HeadlessErrors().empty());
}

// A file is read in pieces: lines across the pieces' ends, a CR and its
// LF on either side of one, a line longer than a piece and a last line
// without its end give the same entries as the same lines taken one by one.
TEST_F(DictionaryTest, LinesAcrossThePiecesOfALargeFile) {
    HASHPRIMEDICT = 4099;
    SUB_DICTIONARYCLEAR();
    std::mt19937 G(7);
    std::vector<std::string> LINES, WORDS;
    std::string TEXT;
    for (int L = 0; TEXT.size() < 400000; ++L) {
        const std::string WORD = "w" + std::to_string(G() % 5000);
        const std::string HEAD = "\"" + WORD + "\",\"n.\",\"";
        size_t LONG = L == 900 ? 150000 : G() % 300;
        // A line that can end just before a piece's end (64 KB) does, so
        // that its CR ends one piece and its LF starts the next.
        const size_t ROOM = 65535 - TEXT.size() % 65536;
        if (ROOM >= HEAD.size() + 1 && ROOM - HEAD.size() - 1 < 300) LONG = ROOM - HEAD.size() - 1;
        LINES.push_back(HEAD + std::string(LONG, char('a' + L % 26)) + "\"");
        WORDS.push_back(WORD);
        TEXT += LINES.back();
        TEXT += (TEXT.size() % 65536 == 65535 || G() % 2) ? "\r\n" : "\n";
    }
    LINES.push_back("\"tail\",\"n.\",\"no line end\"");
    WORDS.push_back("tail");
    TEXT += LINES.back();
    ASSERT_EQ(TEXT.substr(65535, 2), "\r\n");
    SUB_DICTIONARYLOAD(FOLDER.Write("large.txt", TEXT));
    std::vector<std::string> LOADED;
    for (const std::string& W : WORDS) LOADED.push_back(FUNC_DICTIONARYLOOKUP(W));
    SUB_DICTIONARYCLEAR();
    for (const std::string& LINE : LINES) SUB_DICTIONARYADDLINE(LINE);
    for (size_t I = 0; I < WORDS.size(); ++I) ASSERT_EQ(LOADED[I], FUNC_DICTIONARYLOOKUP(WORDS[I])) << WORDS[I];
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("tail"), "tail\r(n.)no line end\r");
    HASHPRIMEDICT = DICT;
}

TEST_F(DictionaryTest, MissingFileLoadsNothingAndReportsNothing) {
    SUB_DICTIONARYLOAD((FOLDER.ROOT / "absent.txt").string());
    SUB_DICTIONARYLOAD(FOLDER.ROOT.string());  // a folder is no file
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("apple"), "\r\r");
    EXPECT_TRUE(HeadlessErrors().empty());
}

// Malformed lines are taken as they come and never stop the load: a line
// without separators has an empty word (slot 1), which never owns its slot.
TEST_F(DictionaryTest, MalformedLinesNeitherFailNorTakeSlots) {
    static const char BINARYLINE[] = "\"bin\0ary\",\"n.\",\"\xff\xfe\"\n";
    const std::string BAD =
        "no separators at all\n"
        "\n"
        "\"\n"
        "\"half\",\"only a type\n"
        "\",\",\"\n"
        "\"plum\",\"n.\",\"\"\n"
        "\"lone\",\"n.\",\"Kept.\"\n" +
        std::string(BINARYLINE, sizeof(BINARYLINE) - 1);
    SUB_DICTIONARYLOAD(FOLDER.Write("bad.txt", BAD));
    EXPECT_FALSE(FUNC_DICTIONARYKNOWS(1));
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("lone"), "lone\r(n.)Kept.\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("plum"), "plum\r(n.)\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("half").substr(0, 5), "half\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP(std::string("bin\0ary", 7)), std::string("bin\0ary\r(n.)\xff\xfe\r", 15));
    EXPECT_TRUE(HeadlessErrors().empty());
}

// The table keeps where the files' lines stand (and the lines taken one by
// one in a block of text) and cuts the fields out at look-up. Against a literal transcription of the loading rules (a
// word and a definition text per slot, filled line by line), random files with a small table (many collisions), several
// senses per word, words in other letter case, padded words, malformed lines, lines without a word, CR LF and LF line
// ends and a last line without its end, loaded one after another, must give the same entry for every word and the same
// known slots.
TEST_F(DictionaryTest, SameEntriesAsTheLineByLineRules) {
    HASHPRIMEDICT = 211;
    SUB_DICTIONARYCLEAR();
    struct SLOT {
        std::string WORD, DEFINITION;
    };
    std::vector<SLOT> REFERENCE(size_t(HASHPRIMEDICT) + 1);
    const auto LOWER = [](std::string S) {
        for (char& C : S)
            if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
        return S;
    };
    const auto MID = [](const std::string& S, int64_t POS, int64_t LEN) {
        if (LEN <= 0 || POS < 1 || POS > int64_t(S.size())) return std::string();
        return S.substr(size_t(POS - 1), size_t(LEN));
    };
    const auto INSTR = [](int64_t FROM, const std::string& S, const std::string& F) -> int64_t {
        if (FROM < 1) FROM = 1;
        if (FROM > int64_t(S.size())) return 0;
        const size_t AT = S.find(F, size_t(FROM - 1));
        return AT == std::string::npos ? 0 : int64_t(AT) + 1;
    };
    const auto TAKE = [&](const std::string& E) {
        const int64_t J1 = INSTR(1, E, "\",\""), J2 = INSTR(J1 + 3, E, "\",\"");
        std::string WORD = MID(E, 2, J1 - 2);
        WORD.erase(0, std::min(WORD.size(), WORD.find_first_not_of(' ')));
        WORD.erase(WORD.find_last_not_of(' ') + 1);
        const std::string TYPE = MID(E, J1 + 3, J2 - J1 - 3), DEF = MID(E, J2 + 3, int64_t(E.size()) - J2 - 3);
        SLOT& S = REFERENCE[size_t(FUNC_HASHSTRING(LOWER(WORD), HASHPRIMEDICT))];
        if (S.WORD.empty()) {
            S.WORD = WORD;
            S.DEFINITION = "(" + TYPE + ")" + DEF;
        } else {
            S.DEFINITION += "; [" + WORD + "] (" + TYPE + ")" + DEF;
        }
    };
    std::mt19937 G(41);
    std::vector<std::string> WORDS;
    for (int FILE = 0; FILE < 4; ++FILE) {
        std::string TEXT;
        std::vector<std::string> LINES;
        for (int L = 0; L < 300; ++L) {
            std::string WORD;
            for (int K = 0, N = 1 + int(G() % 6); K < N; ++K) WORD += char((G() % 3 ? 'a' : 'A') + G() % 4);
            if (G() % 10 == 0 && !WORDS.empty()) WORD = WORDS[G() % WORDS.size()];
            // Slot 1, where lines without a word go, stays free of words,
            // so that those lines replace each other.
            if (FUNC_HASHSTRING(LOWER(WORD), HASHPRIMEDICT) == 1) WORD = "bb";
            WORDS.push_back(WORD);
            std::string LINE;
            switch (G() % 12) {
                case 0:
                    LINE = "no separators";
                    break;
                case 1:
                    LINE = "\"\",\"n.\",\"no word " + std::to_string(L) + "\"";
                    break;
                case 2:
                    LINE = "\"  " + WORD + " \",\"adj.\",\"padded, \"quoted\"\"";
                    break;
                case 3:
                    LINE = "\"" + WORD + "\",\"only a type";
                    break;
                case 4:
                    LINE = "";
                    break;
                default:
                    LINE = "\"" + WORD + "\",\"n.\",\"sense " + std::to_string(L) + "\"";
            }
            LINES.push_back(LINE);
            TEXT += LINE + (G() % 3 ? "\n" : "\r\n");
        }
        if (FILE % 2) {  // a last line without its line end
            LINES.push_back("\"tail\",\"n.\",\"last\"");
            TEXT += LINES.back();
        }
        for (const std::string& LINE : LINES) TAKE(LINE);
        if (FILE == 2) {
            // Lines taken one by one between the files, and an empty file.
            for (const std::string& LINE : LINES) SUB_DICTIONARYADDLINE(LINE);
            SUB_DICTIONARYLOAD(FOLDER.Write("empty.txt", ""));
        } else {
            SUB_DICTIONARYLOAD(FOLDER.Write("file" + std::to_string(FILE) + ".txt", TEXT));
        }
    }
    WORDS.push_back("tail");
    WORDS.push_back("");
    for (const std::string& W : WORDS) {
        const SLOT& S = REFERENCE[size_t(FUNC_HASHSTRING(LOWER(W), HASHPRIMEDICT))];
        ASSERT_EQ(FUNC_DICTIONARYLOOKUP(W), S.WORD + "\r" + S.DEFINITION + "\r") << W;
    }
    for (int32_t K = 0; K <= HASHPRIMEDICT; ++K)
        EXPECT_EQ(FUNC_DICTIONARYKNOWS(uint64_t(K)), !REFERENCE[size_t(K)].WORD.empty()) << K;
    HASHPRIMEDICT = DICT;
}

}  // namespace
