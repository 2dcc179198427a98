// The string hash and the dictionary: load, collisions, look-up.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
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
        {"", TABS, 1},                  // empty text
        {std::string(1, '\0'), TABS, 1}, // running value 0
        {"a", TABS, 97},
        {"ab", TABS, 97 * 31 + 98},     // 3105
        {"abc", TABS, 30833},           // 96354 MOD 65521
        {"abc", DICT, 96354},
        {"hello", TABS, 29049},
        {"hello", DICT, 595520},
        {"Vorn editor", TABS, 60370},
        {"\xff", DICT, 255},            // characters count as 0..255
        {"D\x05\x12", TABS, 1},         // 68 -> 2113 -> 65521 = 0
        {"aaaaa", DICT, 292281},
        {"begei", DICT, 292281},        // a collision with "aaaaa"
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

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HASHPRIMEDICT = DICT;
        DICTIONARY.assign(size_t(HASHPRIMEDICT) + 1, DICTIONARYWORD{});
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
        "\"lone\",\"n.\",\"Kept.\"\n"
        + std::string(BINARYLINE, sizeof(BINARYLINE) - 1);
    SUB_DICTIONARYLOAD(FOLDER.Write("bad.txt", BAD));
    EXPECT_TRUE(DICTIONARY[1].WORD.empty());
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("lone"), "lone\r(n.)Kept.\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("plum"), "plum\r(n.)\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("half").substr(0, 5), "half\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP(std::string("bin\0ary", 7)), std::string("bin\0ary\r(n.)\xff\xfe\r", 15));
    EXPECT_TRUE(HeadlessErrors().empty());
}

}  // namespace
