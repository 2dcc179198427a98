// Reading GCIDE entries for the dictionary generator, on entries written as
// GCIDE writes them (shortened).
#include "tools/dictgen/gcide.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vorn::dictgen::parse_gcide_entry;

// The cases expect the headword in lower case, a short type and only the first sense, with its
// line breaks and indentation joined into single spaces. They cover a pronunciation running over
// two lines, a leading "1." dropped, markup braces removed ("{Quadrumana}" gives "Quadrumana"), a
// second spelling ignored, "v. t." reduced to "v.", "a." widened to "adj.", "[1913 Webster]"
// skipped before the sense, and a trailing "--Shak." cut off. An entry with no type gives an empty
// type.
TEST(Gcide, TypeAndFirstSenseOfAnEntry) {
    struct Case {
        const char* name;
        std::string entry, headword, type, definition;
    };
    const Case cases[] = {
        {"pronunciation over two lines, an article",
         "The \\The\\ ([th][=e], when emphatic or alone; [th][-e], obscure\n"
         "   before a vowel; 37),\n   definite article. [AS. [eth][=e], a later form\n"
         "   for earlier s[=e]. See {That}, pron.]\n   A word placed before nouns to limit or individualize their\n"
         "   meaning.\n   [1913 Webster]\n\n   Note: The was originally a demonstrative pronoun.\n",
         "the", "art.", "A word placed before nouns to limit or individualize their meaning."},
        {"numbered senses: the first",
         "And \\And\\, conj. [AS. and; akin to OS. endi.]\n   1. A particle which expresses the relation of connection "
         "or\n"
         "      addition.\n      [1913 Webster]\n\n   2. In a sense.\n",
         "and", "conj.", "A particle which expresses the relation of connection or addition."},
        {"a type with a plural, markup braces",
         "Monkey \\Mon\"key\\, n.; pl. {Monkeys}. [Cf. OIt. monicchio.]\n   1. (Zool.) Any one of the {Quadrumana}.\n"
         "      [1913 Webster]\n",
         "monkey", "n.", "(Zool.) Any one of the Quadrumana."},
        {"two spellings, a verb",
         "Kivikivi \\Ki`vi*ki\"vi\\, Kiwikiwi \\Ki`wi*ki\"wi\\, v. t.\n   To call as the kiwi does. --Shak.\n",
         "kivikivi", "v.", "To call as the kiwi does."},
        {"etymology on lines of its own, a pronoun",
         "We \\We\\ (w[=e]), pron.; pl. of I. [Poss. {Our} (our) or {Ours}\n   (ourz).]\n   [As. w[=e]; akin to OS.\n"
         "   w[imac].]\n   The plural nominative case of the pronoun.\n   [1913 Webster]\n",
         "we", "pron.", "The plural nominative case of the pronoun."},
        {"no type, a source mark before the sense",
         "A \\A\\ (named [=a] in the English).\n   [1913 Webster]\n   The first letter of the English alphabet.\n", "a",
         "", "The first letter of the English alphabet."},
        {"adjective", "Through \\Through\\, a.\n   Going or extending through; thorough.\n   [1913 Webster]\n",
         "through", "adj.", "Going or extending through; thorough."},
    };
    for (const Case& c : cases) {
        // Puts the case name into any failure message, so a failing case can be told apart from
        // the others in the loop.
        SCOPED_TRACE(c.name);
        const auto sense = parse_gcide_entry(c.entry);
        // ASSERT_TRUE returns from the whole test, so the cases after a failing one are not run;
        // the three field checks use EXPECT and all report.
        ASSERT_TRUE(sense.has_value());
        EXPECT_EQ(sense->headword, c.headword);
        EXPECT_EQ(sense->type, c.type);
        EXPECT_EQ(sense->definition, c.definition);
    }
}

// Each text must give no value: an empty text, a text with no headword between backslashes, a
// header with no sense line, a header whose only following line is a source mark, and a header cut
// off inside its pronunciation.
TEST(Gcide, TextsThatAreNoEntriesGiveNothing) {
    for (const char* text : {"", "00-database-info\n   This file was converted\n", "Word \\Word\\, n.",
                             "Word \\Word\\, n.\n   [1913 Webster]\n", "Half \\Ha"})
        EXPECT_FALSE(parse_gcide_entry(text).has_value()) << text;
}

}  // namespace
