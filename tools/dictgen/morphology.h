// Base-form finding for the dictionary generator: the exception lists and
// suffix-detachment rules of WordNet's morphological processor.
//
// A word that a lexicon does not hold as a lemma of some part of speech may
// still be an inflected form of one: "cats" of "cat", "went" of "go",
// "happier" of "happy". find_base_forms() returns those lemmas together with
// a short description of the inflection ("plural of", "past form of" ...).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorn::dictgen {

enum class Pos { Noun = 0, Verb = 1, Adjective = 2, Adverb = 3 };
inline constexpr int kPosCount = 4;

// The lemmas (lower case, collocations joined by blanks) of each part of
// speech, and the irregular forms of each with their base forms.
struct Lexicon {
    std::array<std::unordered_set<std::string>, kPosCount> lemmas;
    std::array<std::unordered_map<std::string, std::vector<std::string>>, kPosCount> exceptions;

    bool has(Pos pos, const std::string& word) const { return lemmas[static_cast<int>(pos)].count(word) != 0; }
};

struct BaseForm {
    std::string base;      // the lemma
    std::string relation;  // how the word relates to it, e.g. "plural of"
    bool operator==(const BaseForm&) const = default;
};

namespace detail {

inline bool ends_with(std::string_view word, std::string_view suffix) {
    return word.size() >= suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

struct Rule {
    std::string_view suffix;
    std::string_view ending;
    std::string_view relation;
};

// WordNet's detachment rules, in its order.
inline constexpr Rule kNounRules[] = {
    {"s", "", "plural of"},      {"ses", "s", "plural of"},   {"xes", "x", "plural of"},   {"zes", "z", "plural of"},
    {"ches", "ch", "plural of"}, {"shes", "sh", "plural of"}, {"men", "man", "plural of"}, {"ies", "y", "plural of"},
};
inline constexpr Rule kVerbRules[] = {
    {"s", "", "third person singular of"},
    {"ies", "y", "third person singular of"},
    {"es", "e", "third person singular of"},
    {"es", "", "third person singular of"},
    {"ed", "e", "past form of"},
    {"ed", "", "past form of"},
    {"ing", "e", "present participle of"},
    {"ing", "", "present participle of"},
};
inline constexpr Rule kAdjectiveRules[] = {
    {"er", "", "comparative of"},
    {"est", "", "superlative of"},
    {"er", "e", "comparative of"},
    {"est", "e", "superlative of"},
};

// What an irregular form is, judged by its ending (the exception lists say
// only which lemma it belongs to).
inline std::string exception_relation(Pos pos, std::string_view word) {
    switch (pos) {
        case Pos::Noun:
            return "plural of";
        case Pos::Verb:
            if (ends_with(word, "ing")) return "present participle of";
            if (ends_with(word, "ed")) return "past form of";
            return "form of";
        case Pos::Adjective:
        case Pos::Adverb:
            if (ends_with(word, "er")) return "comparative of";
            if (ends_with(word, "est")) return "superlative of";
            return "form of";
    }
    return "form of";
}

inline void add_unique(std::vector<BaseForm>& out, BaseForm form) {
    for (const BaseForm& f : out)
        if (f.base == form.base) return;
    out.push_back(std::move(form));
}

}  // namespace detail

// The lemmas of part of speech `pos` of which the lower-case `word` is an
// inflected form. Empty when the word is itself a lemma of that part of
// speech, or when no base form is found. An entry of the exception list
// settles the matter: the rules are tried only for words without one. Nouns
// ending in "ss" and words of one or two letters are not detached (as in
// WordNet); a noun or adjective base must have three letters at least, so
// that "was" and "its" do not become plurals of abbreviations.
inline std::vector<BaseForm> find_base_forms(const Lexicon& lexicon, Pos pos, const std::string& word) {
    std::vector<BaseForm> out;
    if (word.empty() || lexicon.has(pos, word)) return out;
    const int p = static_cast<int>(pos);

    auto exc = lexicon.exceptions[p].find(word);
    if (exc != lexicon.exceptions[p].end()) {
        for (const std::string& base : exc->second)
            if (base != word && lexicon.has(pos, base))
                detail::add_unique(out, {base, detail::exception_relation(pos, word)});
        return out;
    }

    if (word.size() <= 2) return out;
    std::size_t min_base = 3;
    const detail::Rule* begin = nullptr;
    const detail::Rule* end = nullptr;
    switch (pos) {
        case Pos::Noun:
            if (detail::ends_with(word, "ss")) return out;
            begin = std::begin(detail::kNounRules);
            end = std::end(detail::kNounRules);
            break;
        case Pos::Verb:
            min_base = 2;
            begin = std::begin(detail::kVerbRules);
            end = std::end(detail::kVerbRules);
            break;
        case Pos::Adjective:
            begin = std::begin(detail::kAdjectiveRules);
            end = std::end(detail::kAdjectiveRules);
            break;
        case Pos::Adverb:
            return out;
    }
    for (const detail::Rule* rule = begin; rule != end; ++rule) {
        if (word.size() <= rule->suffix.size() || !detail::ends_with(word, rule->suffix)) continue;
        std::string base = word.substr(0, word.size() - rule->suffix.size());
        base += rule->ending;
        if (base.size() >= min_base && lexicon.has(pos, base))
            detail::add_unique(out, {base, std::string(rule->relation)});
    }
    return out;
}

}  // namespace vorn::dictgen
