// Base-form finding of the dictionary generator, on a small hand-made
// lexicon (the cases follow WordNet's exception lists and detachment rules).
#include "tools/dictgen/morphology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn::dictgen::BaseForm;
using vorn::dictgen::find_base_forms;
using vorn::dictgen::Lexicon;
using vorn::dictgen::Pos;

// Some words are lemmas under more than one part of speech ("cat" and "go" as both noun and verb),
// so the same spelling can be tested per part of speech. "wa" and "go" are noun lemmas only so
// that "was" and "gos" show that two-letter bases are not detached, and "doe" is there so that
// "does" is found as a noun.
Lexicon make_lexicon() {
    Lexicon lx;
    auto add = [&](Pos pos, std::vector<std::string> words) {
        for (auto& w : words) lx.lemmas[static_cast<int>(pos)].insert(w);
    };
    add(Pos::Noun, {"cat", "box", "church", "dish", "lady", "woman", "glass", "bus", "mouse", "child", "ax", "axis",
                    "wa", "waltz", "go", "doe"});
    add(Pos::Verb, {"run", "try", "go", "use", "walk", "make", "do", "be", "cat"});
    add(Pos::Adjective, {"tall", "large", "nice", "good", "happy"});
    add(Pos::Adverb, {"well", "fast"});
    auto exc = [&](Pos pos, std::string word, std::vector<std::string> bases) {
        // Assigning replaces any list already stored for that word under that part of speech;
        // "better" is entered once for adjectives and once for adverbs, so both lists stay.
        lx.exceptions[static_cast<int>(pos)][word] = bases;
    };
    exc(Pos::Noun, "mice", {"mouse"});
    exc(Pos::Noun, "children", {"child"});
    exc(Pos::Noun, "axes", {"ax", "axis"});
    // The test expects "geese" to give no base at all: an exception whose base is not a lemma
    // yields nothing.
    exc(Pos::Noun, "geese", {"goose"});  // base not in the lexicon
    exc(Pos::Verb, "went", {"go"});
    exc(Pos::Verb, "running", {"run"});
    exc(Pos::Verb, "was", {"be"});
    exc(Pos::Verb, "used", {"use"});  // an entry settles it: no rules then
    exc(Pos::Adjective, "better", {"good"});
    exc(Pos::Adjective, "happier", {"happy"});
    exc(Pos::Adverb, "better", {"well"});
    exc(Pos::Adverb, "best", {"well"});
    return lx;
}

// The expected bases are compared with operator== as a whole vector, so their order must match
// what find_base_forms returns ("ax" before "axis" for "axes"). Each BaseForm is written as a pair
// of base and relation phrase.
struct Case {
    Pos pos;
    const char* word;
    std::vector<BaseForm> expected;
};

// Indexes the names by the integer value of Pos, matching the order Noun, Verb, Adjective, Adverb;
// it is used only to label failure messages.
std::string name_of(Pos pos) {
    const char* names[] = {"noun", "verb", "adjective", "adverb"};
    return names[static_cast<int>(pos)];
}

// The relation phrase follows the part of speech and the ending. Nouns give "plural of"; verbs
// give "third person singular of" for -s, "past form of" for -ed and "present participle of" for
// -ing; adjectives give "comparative of" and "superlative of". A verb exception with no telling
// ending ("went", "was") gets the plain "form of", while "running" and "used" still get the phrase
// of their ending. A word that is itself a lemma gives no base, and adverbs are found through
// exceptions only, so "faster" gives none.
TEST(Morphology, FindsBaseFormsByRulesAndExceptions) {
    const Lexicon lx = make_lexicon();
    const std::vector<Case> cases = {
        // Noun rules.
        {Pos::Noun, "cats", {{"cat", "plural of"}}},
        {Pos::Noun, "boxes", {{"box", "plural of"}}},
        {Pos::Noun, "churches", {{"church", "plural of"}}},
        {Pos::Noun, "dishes", {{"dish", "plural of"}}},
        {Pos::Noun, "ladies", {{"lady", "plural of"}}},
        {Pos::Noun, "women", {{"woman", "plural of"}}},
        {Pos::Noun, "glasses", {{"glass", "plural of"}}},
        {Pos::Noun, "buses", {{"bus", "plural of"}}},
        {Pos::Noun, "waltzes", {{"waltz", "plural of"}}},
        {Pos::Noun, "does", {{"doe", "plural of"}}},
        // Noun exceptions, one with two bases, one whose base is unknown.
        {Pos::Noun, "mice", {{"mouse", "plural of"}}},
        {Pos::Noun, "children", {{"child", "plural of"}}},
        {Pos::Noun, "axes", {{"ax", "plural of"}, {"axis", "plural of"}}},
        {Pos::Noun, "geese", {}},
        // Nouns that are not detached: "ss", too short, a two-letter base.
        {Pos::Noun, "boss", {}},
        {Pos::Noun, "as", {}},
        {Pos::Noun, "was", {}},
        {Pos::Noun, "gos", {}},
        // A lemma is its own base; an unknown word has none.
        {Pos::Noun, "glass", {}},
        {Pos::Noun, "xyzzys", {}},
        {Pos::Noun, "", {}},
        // Verb rules.
        {Pos::Verb, "runs", {{"run", "third person singular of"}}},
        {Pos::Verb, "tries", {{"try", "third person singular of"}}},
        {Pos::Verb, "goes", {{"go", "third person singular of"}}},
        {Pos::Verb, "uses", {{"use", "third person singular of"}}},
        {Pos::Verb, "walked", {{"walk", "past form of"}}},
        {Pos::Verb, "walking", {{"walk", "present participle of"}}},
        {Pos::Verb, "making", {{"make", "present participle of"}}},
        {Pos::Verb, "cats", {{"cat", "third person singular of"}}},
        // Verb exceptions.
        {Pos::Verb, "went", {{"go", "form of"}}},
        {Pos::Verb, "was", {{"be", "form of"}}},
        {Pos::Verb, "running", {{"run", "present participle of"}}},
        {Pos::Verb, "used", {{"use", "past form of"}}},
        {Pos::Verb, "ran", {}},
        // Adjectives.
        {Pos::Adjective, "taller", {{"tall", "comparative of"}}},
        {Pos::Adjective, "tallest", {{"tall", "superlative of"}}},
        {Pos::Adjective, "nicer", {{"nice", "comparative of"}}},
        {Pos::Adjective, "largest", {{"large", "superlative of"}}},
        {Pos::Adjective, "better", {{"good", "comparative of"}}},
        {Pos::Adjective, "happier", {{"happy", "comparative of"}}},
        {Pos::Adjective, "tall", {}},
        // Adverbs have exceptions only.
        {Pos::Adverb, "better", {{"well", "comparative of"}}},
        {Pos::Adverb, "best", {{"well", "superlative of"}}},
        {Pos::Adverb, "faster", {}},
    };
    // EXPECT_EQ lets every case run; the message names the part of speech and the quoted word,
    // which shows an empty word too.
    for (const Case& c : cases)
        EXPECT_EQ(find_base_forms(lx, c.pos, c.word), c.expected) << name_of(c.pos) << " \"" << c.word << "\"";
}

}  // namespace
